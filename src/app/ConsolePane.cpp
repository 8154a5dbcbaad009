// The console pane: the program's log, and the line the operator types to
// send a command to the instrument.

#include <QClipboard>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <cstring>

#include "app/CVessaDlg.h"
#include "ui/ConsoleText.h"
#include "ui/ControlTable.h"

namespace {

// Characters kept of a typed command, the CR of its Enter not counted.
constexpr size_t kTypedCommandMax = 999;

// The pane stores a CR LF line break as one paragraph break; a lone LF is a
// paragraph break too. A lone CR (the one ending an echoed command) is kept as
// the symbol for carriage return, so it shows as a mark, not a line break,
// and reads back as CR. Other bytes keep their Latin-1 value.
constexpr char16_t kLoneCrSymbol = u'\u240D';

char PaneCharToByte(QChar ch)
{
    return ch == QChar(kLoneCrSymbol) ? '\r' : static_cast<char>(ch.toLatin1());
}

QString PaneTextFrom(std::string_view text)
{
    QString out;
    out.reserve(static_cast<qsizetype>(text.size()));
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
            continue;  // the LF that follows makes the break
        out += c == '\r' ? QChar(kLoneCrSymbol) : QChar(static_cast<unsigned char>(c));
    }
    return out;
}

// RAII marker for the program's own edits of the pane.
class ProgramEdit {
public:
    explicit ProgramEdit(bool& flag) : m_Flag(flag), m_Old(flag) { m_Flag = true; }
    ~ProgramEdit() { m_Flag = m_Old; }

private:
    bool& m_Flag;
    bool m_Old;
};

// Whether a key press would change the pane's text: a character, Enter,
// the deleting keys, paste, cut, undo and redo. Moving, selecting and
// copying leave the text alone and keep the cursor where it is.
bool EditsText(const QKeyEvent& key)
{
    switch (key.key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Backspace:
    case Qt::Key_Delete:
        return true;
    default:
        break;
    }
    for (QKeySequence::StandardKey edit : {QKeySequence::Paste, QKeySequence::Cut, QKeySequence::Undo,
                                           QKeySequence::Redo, QKeySequence::DeleteEndOfWord,
                                           QKeySequence::DeleteStartOfWord, QKeySequence::DeleteEndOfLine})
        if (key.matches(edit))
            return true;
    const QString text = key.text();
    return !text.isEmpty() && text.front().isPrint() && !(key.modifiers() & Qt::ControlModifier);
}

}  // namespace

bool CVessaDlg::KeepConsoleTypingAtEnd(QObject* watched, QEvent* e)
{
    const auto toEnd = [this] { m_Console->moveCursor(QTextCursor::End); };
    if (watched == m_Console) {
        const bool typed =
            (e->type() == QEvent::KeyPress && EditsText(*static_cast<QKeyEvent*>(e))) ||
            (e->type() == QEvent::InputMethod &&
             !static_cast<QInputMethodEvent*>(e)->commitString().isEmpty());
        if (typed)
            toEnd();
        return false;
    }
    if (watched != m_Console->viewport())
        return false;
    switch (e->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
        // A drop would land wherever the pointer is, inside old lines.
        e->ignore();
        return true;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease: {
        const auto* mouse = static_cast<QMouseEvent*>(e);
        if (mouse->button() != Qt::MiddleButton)
            return false;
        // The middle button pastes the selection, at the command line's end.
        if (e->type() == QEvent::MouseButtonRelease) {
            const QString selection = QGuiApplication::clipboard()->text(QClipboard::Selection);
            if (!selection.isEmpty()) {
                toEnd();
                m_Console->insertPlainText(selection);
            }
        }
        return true;
    }
    default:
        return false;
    }
}

void CVessaDlg::ConsoleAppend(const std::string& text)
{
    if (text.empty())
        return;
    ProgramEdit edit(m_ConsoleProgramEdit);
    // Insert at the end only: the cost of an append does not grow with the log.
    QTextCursor cursor(m_Console->document());
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(PaneTextFrom(text));
    m_Console->verticalScrollBar()->setValue(m_Console->verticalScrollBar()->maximum());
    m_Console->moveCursor(QTextCursor::End);
}

void CVessaDlg::ShowInstrumentReply(std::string_view line)
{
    const std::string_view shown = line.substr(0, line.find_first_of("\r\n"));
    // Marked apart from the commands sent (">>").
    ConsoleAppendOnOwnLine("<< " + std::string(shown) + "\r\n");
}

void CVessaDlg::ConsoleAppendOnOwnLine(const std::string& text)
{
    const bool lineOpen = !m_Console->document()->lastBlock().text().isEmpty();
    ConsoleAppend(lineOpen ? "\r\n" + text : text);
}

void CVessaDlg::ConsoleAppend(const char* text)
{
    if (text)
        ConsoleAppend(std::string(text));
}

std::string CVessaDlg::ConsoleText() const
{
    const QString plain = m_Console->toPlainText();
    std::string out;
    out.reserve(static_cast<size_t>(plain.size()) + 64);
    for (QChar ch : plain) {
        if (ch == QLatin1Char('\n') || ch == QChar::ParagraphSeparator)
            out += "\r\n";
        else
            out += PaneCharToByte(ch);
    }
    return out;
}

void CVessaDlg::ConsoleDropLastLine(const char* marker)
{
    if (!marker || !*marker)
        return;
    // The line to drop starts after one of the last two line breaks, so the
    // last three paragraphs are all the rule needs to see. When they are the
    // whole pane, position 0 of the tail is position 0 of the pane.
    QTextDocument* doc = m_Console->document();
    QTextBlock first = doc->lastBlock();
    for (int i = 0; i < 2 && first.previous().isValid(); ++i)
        first = first.previous();
    QTextCursor tail(doc);
    tail.setPosition(first.position());
    tail.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
    std::string tailText;
    for (QChar ch : tail.selectedText())
        tailText += ch == QChar::ParagraphSeparator ? std::string("\r\n")
                                                   : std::string(1, PaneCharToByte(ch));
    std::string kept = tailText;
    if (DropLastLineIfMarked(kept, marker) == 0)
        return;
    const auto docChars = static_cast<int>(PaneTextFrom(tailText.substr(kept.size())).size());
    ProgramEdit edit(m_ConsoleProgramEdit);
    QTextCursor cut(doc);
    cut.movePosition(QTextCursor::End);
    cut.movePosition(QTextCursor::PreviousCharacter, QTextCursor::KeepAnchor, docChars);
    cut.removeSelectedText();
    m_Console->verticalScrollBar()->setValue(m_Console->verticalScrollBar()->maximum());
}

void CVessaDlg::OnTypedInConsole()
{
    const QTextDocument* doc = m_Console->document();
    // characterCount() counts the final paragraph separator as well.
    const int count = doc->characterCount();
    if (count <= 1)
        return;  // the operator deleted everything: no last character
    QChar last = doc->characterAt(count - 2);
    char typed = PaneCharToByte(last);
    if (last == QChar::ParagraphSeparator || last == QLatin1Char('\n') || typed == '\n')
        typed = '\r';
    // Characters typed while a command is being sent are lost.
    if (m_SendingTypedCommand)
        return;
    // A full buffer drops further characters, but an Enter still ends the
    // command with its CR.
    if (m_TypedCommand.size() < kTypedCommandMax || typed == '\r')
        m_TypedCommand += typed;
    if (m_TypedCommand.size() > 1 && typed == '\r') {
        // The command as it stood at the Enter; the buffer starts empty again
        // once it has gone out.
        const std::string command = m_TypedCommand;
        m_SendingTypedCommand = true;
        m_Sender.Send(command.c_str());
        m_SendingTypedCommand = false;
        m_TypedCommand.clear();
        if (m_Progress.HasRange())
            SetProgressFull();
    }
}
