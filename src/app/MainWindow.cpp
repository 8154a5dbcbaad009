// The main window built from the control table, its controls found by id,
// and the wiring of every handled control event to its handler.

#include <QCheckBox>
#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>

#include "app/CVessaDlg.h"
#include "app/MainWindowLayout.h"
#include "platform/DialogPlacement.h"
#include "platform/Text.h"
#include "ui/ControlTable.h"
#include "ui/ListTextFallback.h"
#include "ui/DialogFont.h"
#include "ui/KeptPiecesLabel.h"
#include "ui/KeptProgressBar.h"
#include "ui/PaintHookWidget.h"

namespace {

// Height of a list's field: the drop-down part of its rectangle is not drawn.
constexpr int kListFieldHeightDu = 12;


QWidget* MakeControl(const ControlDef& item, QWidget* parent, QPlainTextEdit** console)
{
    switch (item.kind) {
    case ControlKind::Button: {
        auto* button = new QPushButton(QString::fromLatin1(item.caption), parent);
        // Enter must never press a button of the main window.
        button->setAutoDefault(false);
        button->setDefault(false);
        PlaceInDialogUnits(button, item.x, item.y, item.width, item.height);
        return button;
    }
    case ControlKind::CheckBox: {
        auto* box = new QCheckBox(QString::fromLatin1(item.caption), parent);
        PlaceInDialogUnits(box, item.x, item.y, item.width, item.height);
        return box;
    }
    case ControlKind::List: {
        auto* list = new DropDownList(parent);
        list->setEditable(true);
        // A typed text counts exactly as typed: no inline completion, no
        // case folding, and leaving the field never snaps it to an entry
        // (without a completer the combo box matches entries exactly).
        list->setCompleter(nullptr);
        list->setInsertPolicy(QComboBox::NoInsert);
        list->setDuplicatesEnabled(true);
        PlaceInDialogUnits(list, item.x, item.y, item.width, kListFieldHeightDu);
        const int dropRows = std::max(1, (item.height - kListFieldHeightDu) / 8);
        list->setMaxVisibleItems(dropRows);
        return list;
    }
    case ControlKind::Text: {
        auto* label = new QLabel(QString::fromLatin1(item.caption), parent);
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        PlaceInDialogUnits(label, item.x, item.y, item.width, item.height);
        return label;
    }
    case ControlKind::SunkenText: {
        auto* label = new QLabel(QString::fromLatin1(item.caption), parent);
        label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        PlaceInDialogUnits(label, item.x, item.y, item.width, item.height);
        return label;
    }
    case ControlKind::Panel: {
        // Its lines change only in their values: the label keeps the
        // layout of the rest.
        auto* label = new KeptPiecesLabel(QString::fromLatin1(item.caption), parent);
        label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        label->setTextFormat(Qt::PlainText);
        // The readouts change with every ping: with a background of their
        // own the column under them is not repainted each time.
        label->setAutoFillBackground(true);
        PlaceInDialogUnits(label, item.x, item.y, item.width, item.height);
        return label;
    }
    case ControlKind::ProgressBar: {
        auto* bar = new KeptProgressBar(parent);
        bar->setTextVisible(false);
        // It steps several times a ping: filling its own background spares
        // the left column under it a repaint at every step.
        bar->setAutoFillBackground(true);
        PlaceInDialogUnits(bar, item.x, item.y, item.width, item.height);
        return bar;
    }
    case ControlKind::DisplayFrame: {
        auto* area = new PaintHookWidget(parent);
        // Painted completely by the display; no background erase first.
        area->setAttribute(Qt::WA_OpaquePaintEvent);
        PlaceInDialogUnits(area, item.x, item.y, item.width, item.height);
        return area;
    }
    case ControlKind::Console: {
        auto* pane = new QPlainTextEdit(parent);
        pane->setTabChangesFocus(true);
        pane->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        pane->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        pane->setUndoRedoEnabled(false);
        PlaceInDialogUnits(pane, item.x, item.y, item.width, item.height);
        *console = pane;
        return pane;
    }
    }
    return nullptr;
}

}  // namespace

void CVessaDlg::CreateControls()
{
    setWindowTitle(QString::fromLatin1(kWindowTitle));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint);
    setFont(MainWindowFont());
    // The control table's layout is the layout at the default size.
    const PixelRect size = DialogRectToPixels(0, 0, kWindowWidthDu, kWindowHeightDu);
    resize(size.width, size.height);

    for (const LabelDef& item : MainWindowLabels()) {
        auto* label = new QLabel(QString::fromLatin1(item.text), this);
        label->setAlignment(Qt::AlignLeft |
                            (item.centredVertically ? Qt::AlignVCenter : Qt::AlignTop));
        label->setAttribute(Qt::WA_TranslucentBackground);
        PlaceInDialogUnits(label, item.x, item.y, item.width, item.height);
    }
    for (const EtchedLineDef& item : MainWindowEtchedLines()) {
        auto* line = new QFrame(this);
        line->setFrameShape(item.horizontal ? QFrame::HLine : QFrame::VLine);
        line->setFrameShadow(QFrame::Sunken);
        PlaceInDialogUnits(line, item.x, item.y, item.width, item.height);
    }
    for (const ControlDef& item : MainWindowControls()) {
        QWidget* w = MakeControl(item, this, &m_Console);
        w->setVisible(item.visibility == Visibility::Shown);
        m_Controls[item.id] = w;
    }
    // The debug controls lie on top of the GPS and Sensors panels.
    for (int id : kDebugControlIds)
        Control(id)->raise();
    CreateStatusLamp();
    m_Layout = std::make_unique<MainWindowLayout>(*this, Control(Id::Display), m_Console);
    setMinimumSize(m_Layout->MinimumSize());
}

void CVessaDlg::resizeEvent(QResizeEvent* e)
{
    QDialog::resizeEvent(e);
    if (!m_Layout)
        return;
    m_Layout->Apply();
    m_Layout->StoreSoon();
    // The echogram is drawn afresh at the display's new size; looking back
    // ends, as the columns shown change.
    const QWidget* display = Control(Id::Display);
    if (display->width() == m_Echogram.Width() && display->height() == m_Echogram.Height())
        return;
    m_Echogram.Resize(display->width(), display->height());
    m_LookBack.SetWidth(display->width());
    if (m_Echogram.HasRendered())
        RenderEchogram();
    RequestDisplayRepaint();
}

void CVessaDlg::moveEvent(QMoveEvent* e)
{
    QDialog::moveEvent(e);
    if (m_Layout)
        m_Layout->StoreSoon();
}

void CVessaDlg::ConnectHandlers()
{
    const std::pair<int, void (CVessaDlg::*)()> clicks[] = {
        {Id::Exit, &CVessaDlg::OnExitButton},
        {Id::Connect, &CVessaDlg::OnConnect},
        {Id::Apply, &CVessaDlg::ApplyParameters},
        {Id::Reread, &CVessaDlg::OnRereadParameters},
        {Id::SendCommand, &CVessaDlg::OnSendCommand},
        {Id::SelectInputFile, &CVessaDlg::OnSelectInputFile},
        {Id::Test, &CVessaDlg::OnTest},
        {Id::BrowseFolder, &CVessaDlg::BrowseDataFolder},
        {Id::Stop, &CVessaDlg::OnStop},
        {Id::Play, &CVessaDlg::OnPlay},
        {Id::Pause, &CVessaDlg::OnPause},
        {Id::Step, &CVessaDlg::OnStep},
        {Id::Replay, &CVessaDlg::OnReplay},
    };
    for (const auto& [id, handler] : clicks)
        connect(Button(id), &QPushButton::clicked, this, handler);

    // Only the operator's edits of a list's field count, not a selection.
    connect(List(Id::DeviceSpeed)->lineEdit(), &QLineEdit::textEdited, this,
            &CVessaDlg::ApplySpeedKeywords);
    connect(List(Id::DataOutput)->lineEdit(), &QLineEdit::textEdited, this,
            &CVessaDlg::ApplyDataOutputKeywords);
    // Opening the Data Output drop-down repaints the window without erasing.
    static_cast<DropDownList*>(List(Id::DataOutput))->SetOnPopup([this] {
        RequestDisplayRepaint();
    });

    ConnectDisplayChoices();
    // A click on the echogram takes the focus there, where Space and the
    // arrows keep their playback meaning.
    Control(Id::Display)->setFocusPolicy(Qt::ClickFocus);
    for (const auto& [id, control] : m_Controls) {
        if (auto* list = qobject_cast<QComboBox*>(control))
            KeepListTextOnLeaving(*list);
    }

    connect(m_Console, &QPlainTextEdit::textChanged, this, [this] {
        if (!m_ConsoleProgramEdit)
            OnTypedInConsole();
    });
    m_Console->installEventFilter(this);
    m_Console->viewport()->installEventFilter(this);

    static_cast<PaintHookWidget*>(Control(Id::Display))->SetPainter([this](QPainter& painter) {
        PaintDisplayOnScreen(painter);
    });
    CreatePointerBox();
    InstallEventMarkKey();
}

bool CVessaDlg::eventFilter(QObject* watched, QEvent* e)
{
    // The console pane is repainted completely when it receives the focus.
    if (watched == m_Console && e->type() == QEvent::FocusIn)
        m_Console->viewport()->update();
    // What the operator types goes to the command line at the pane's end,
    // wherever the cursor was put.
    if (m_Console && KeepConsoleTypingAtEnd(watched, e))
        return true;
    if (watched == Control(Id::Display)) {
        if (HandleLookBackInput(e))
            return true;
        HandleDisplayPointer(e);
    }
    return QDialog::eventFilter(watched, e);
}

QWidget* CVessaDlg::Control(int id) const
{
    const auto it = m_Controls.find(id);
    return it == m_Controls.end() ? nullptr : it->second;
}

QComboBox* CVessaDlg::List(int id) const
{
    return qobject_cast<QComboBox*>(Control(id));
}

QPushButton* CVessaDlg::Button(int id) const
{
    return qobject_cast<QPushButton*>(Control(id));
}

std::string CVessaDlg::ControlText(int id) const
{
    QWidget* w = Control(id);
    if (auto* list = qobject_cast<QComboBox*>(w))
        return FromQt(list->currentText());
    if (auto* label = qobject_cast<QLabel*>(w))
        return FromQt(label->text());
    if (auto* button = qobject_cast<QAbstractButton*>(w))
        return FromQt(button->text());
    if (w == m_Console)
        return ConsoleText();
    return {};
}

void CVessaDlg::SetControlText(int id, const std::string& text)
{
    QWidget* w = Control(id);
    if (auto* list = qobject_cast<QComboBox*>(w)) {
        list->setEditText(ToQt(text));
        // A text wider than the field shows its start, not its end.
        if (list->lineEdit() && !list->lineEdit()->hasFocus())
            list->lineEdit()->setCursorPosition(0);
    } else if (auto* label = qobject_cast<QLabel*>(w))
        label->setText(ToQt(text));
    else if (auto* button = qobject_cast<QAbstractButton*>(w))
        button->setText(ToQt(text));
}
