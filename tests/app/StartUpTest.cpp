// The started main window: start-up state, the control table, the keyword
// switches, the progress protocol and the console pane.

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/DataFolders.h"
#include "intake/PingStore.h"
#include "platform/DialogUnits.h"
#include "serial/CCommPort.h"
#include "support/MainWindowFixture.h"
#include "support/Pty.h"
#include "support/TextLines.h"
#include "platform/UserSettings.h"
#include "ui/ControlTable.h"

namespace {

// static_cast does no runtime check, so the control under Id::Console must really be a
// QPlainTextEdit for this pointer to be usable.
QPlainTextEdit* Console(CVessaDlg& dlg)
{
    return static_cast<QPlainTextEdit*>(dlg.Control(Id::Console));
}

// As with Console, the control under Id::Progress is cast unchecked and must be a QProgressBar.
QProgressBar* Progress(CVessaDlg& dlg)
{
    return static_cast<QProgressBar*>(dlg.Control(Id::Progress));
}

// Types `text` into a list's field as the operator would, one key at a time.
void TypeInto(CVessaDlg& dlg, int listId, const QString& text)
{
    // lineEdit() is only present on an editable combo box, so listId must name an editable list.
    QLineEdit* field = dlg.List(listId)->lineEdit();
    // The field takes the focus first so that the simulated key events go to it.
    field->setFocus();
    QTest::keyClicks(field, text);
}

void ClearField(CVessaDlg& dlg, int listId)
{
    // The text is cleared directly rather than by keystrokes, so the next TypeInto starts from an
    // empty field.
    dlg.List(listId)->lineEdit()->clear();
}

// The StartUp cases look at a window of their own, just started from a first
// run: the shared window carries what the other cases (in any order) did.
class StartUp : public ::testing::Test {
protected:
    // Settings are cleared before OnInitDialog so that start-up sees a first run with nothing
    // stored. The scripted dialogs are installed before it so that any box shown during start-up
    // goes to them. The console is copied at once, before any case can append to it.
    static void SetUpTestSuite()
    {
        UserSettings().clear();
        window = std::make_unique<CVessaDlg>();
        window->SetDialogs(std::make_unique<ScriptedDialogs>());
        window->OnInitDialog();
        startUpConsole = window->ConsoleText();
    }
    // Resetting here destroys the window when the suite ends, rather than leaving it to static
    // destruction at process exit.
    static void TearDownTestSuite() { window.reset(); }

    // Shared only by the StartUp cases; the other suites use StartedMainWindow() instead.
    static std::unique_ptr<CVessaDlg> window;
    static std::string startUpConsole;
};
std::unique_ptr<CVessaDlg> StartUp::window;
std::string StartUp::startUpConsole;

}  // namespace

TEST_F(StartUp, ConsoleHoldsTheThreeGuideLinesThenOnlyThePortCheck)
{
    const std::string guide =
        " >> - Connect Device. \r\n"
        " >> - Set Serial Port Number and baudrate.\r\n"
        " >> - Click button CONNECT.\r\n";
    // A copy is taken so the shared start-up text is never changed by this case.
    const std::string console = startUpConsole;
    // ASSERT stops the case here because substr(guide.size()) would throw std::out_of_range on a
    // console shorter than the guide.
    ASSERT_TRUE(console.starts_with(guide)) << console;
    // What follows depends on this machine's devices: the chosen port COM1
    // when /dev/ttyUSB0 cannot be used, and the group hint when no serial
    // device may be opened.
    for (const std::string& line : SplitLines(console.substr(guide.size())))
        EXPECT_TRUE(line.starts_with(">> COM1 is /dev/ttyUSB0: ") ||
                    line.find("sudo usermod -aG") != std::string::npos)
            << line;
}

TEST_F(StartUp, ListsShowTheirSelectionAfterTheFirstRunSettingsLoad)
{
    // Only reads are made, so the shared start-up window stays as other StartUp cases expect it.
    CVessaDlg& dlg = *window;
    // Nothing is stored yet, so the settings load selects its defaults, or its
    // fallback items where a default matches no entry ("10 " -> "20",
    // "4800" -> "115200"); the other lists keep their start-up selection.
    const std::pair<int, const char*> expected[] = {
        {1010, "20"},           {1011, " 0.2 "},
        {1013, "10"},           {1015, "300"},
        {1016, "20 "},          {1014, " 0 "},
        {1038, " 0 dB"},        {1042, "Echosounder"},
        {1055, "Linear Scale"}, {1043, "Max  Amplitude"},
        {1056, "Rainbow (Black Background)"},
        {1054, "Auto Range"},   {1006, "115200 (default)"},
        {1058, "115200"},       {1044, "Mode 1 Spher1"},
        {1041, "1.0"},          {1023, "info    (Print Info)         "},
    };
    // Each pair is checked independently; the id is streamed so a failure names the list.
    for (const auto& [id, text] : expected)
        EXPECT_EQ(dlg.ControlText(id), text) << id;
    // Every list holds its entries in the table's order.
    for (const ListEntriesDef& item : MainWindowListEntries()) {
        QComboBox* list = dlg.List(item.id);
        // The count is checked for every list, including the folder list, before any texts are
        // compared.
        ASSERT_EQ(list->count(), static_cast<int>(item.entries.size())) << item.id;
        // The folder list's texts depend on the home folder and are checked in
        // DataFolderListAndFolderFollowTheHomeFolder.
        if (item.id == Id::DataFolder)
            continue;
        for (int i = 0; i < list->count(); ++i)
            EXPECT_EQ(list->itemText(i).toStdString(), item.entries[static_cast<size_t>(i)]);
    }
}

TEST_F(StartUp, DataFolderListAndFolderFollowTheHomeFolder)
{
    CVessaDlg& dlg = *window;
    const std::string home = HomeFolderWithSlash();
    // The log's data folder is the home folder itself, not one of the listed subfolders.
    EXPECT_EQ(dlg.Log().DataFolder(), home);
    QComboBox* folders = dlg.List(Id::DataFolder);
    ASSERT_EQ(folders->count(), 4);
    EXPECT_EQ(folders->itemText(0).toStdString(), home + "DataEcho/");
    EXPECT_EQ(folders->itemText(1).toStdString(), home + "Documents/DataEcho/");
    EXPECT_EQ(folders->itemText(2).toStdString(), home + "Data/");
    EXPECT_EQ(folders->itemText(3).toStdString(), "Do not write data!");
}

TEST_F(StartUp, ControlStatesAndFields)
{
    CVessaDlg& dlg = *window;
    for (int id : kPlaybackButtonIds)
        EXPECT_FALSE(dlg.Control(id)->isEnabled()) << id;
    for (int id : kDebugControlIds)
        EXPECT_FALSE(dlg.Control(id)->isVisible()) << id;
    for (int id : kParameterControlIds)
        EXPECT_TRUE(dlg.Control(id)->isEnabled()) << id;
    // The bar's range 0..20 must agree with ProgressCount's Max, which ProgressStep and the
    // console send rely on.
    EXPECT_EQ(Progress(dlg)->minimum(), 0);
    EXPECT_EQ(Progress(dlg)->maximum(), 20);
    EXPECT_EQ(dlg.ProgressCount().Max(), 20);
    EXPECT_EQ(dlg.ControlText(Id::DeviceLabel), " Device: Pelagrix");
    EXPECT_EQ(dlg.ControlText(Id::Connect), "Connect");
    EXPECT_TRUE(dlg.Commands().EchoCommands());
    EXPECT_EQ(dlg.Echogram().PaletteChoice(), 1);
    EXPECT_EQ(dlg.Switches().DebugFlag(), 0);
    EXPECT_EQ(dlg.Connection().Connected(), 0);
    EXPECT_EQ(dlg.Connection().QuitRequest(), 0);
    // The intake parameters start zeroed: no range and an empty local time string.
    EXPECT_EQ(dlg.Intake().Params().Range_mm, 0);
    EXPECT_EQ(dlg.Intake().Params().TimeLocal[0], '\0');
}

TEST(MainWindow, GeometryFollowsTheControlTableAtTheDefaultSize)
{
    // StartedMainWindow returns a window shared with other suites, so this case only reads it.
    CVessaDlg& dlg = StartedMainWindow();
    EXPECT_EQ(dlg.size(), QSize(1062, 813));
    EXPECT_TRUE(dlg.windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_LT(dlg.minimumSize().height(), dlg.height());
    EXPECT_EQ(dlg.windowTitle().toStdString(), "PELAGRIX Echosounder/Altimeter Control Program");
    EXPECT_EQ(dlg.Control(Id::Display)->geometry(), QRect(257, 102, 795, 488));
    for (const ControlDef& item : MainWindowControls()) {
        // The left column's controls sit in its scroll area: their place in
        // the window is what counts.
        QWidget* control = dlg.Control(item.id);
        // mapTo gives the position relative to the window, so controls nested in the scroll area
        // are compared in window coordinates.
        const QRect g(control->mapTo(&dlg, QPoint(0, 0)), control->size());
        // The table's rectangle is in dialog units and is converted to pixels for comparison.
        const PixelRect r = DialogRectToPixels(item.x, item.y, item.width, item.height);
        EXPECT_EQ(g.x(), r.x) << item.id;
        EXPECT_EQ(g.y(), r.y) << item.id;
        EXPECT_EQ(g.width(), r.width) << item.id;
        // List heights are not compared, only those of other kinds.
        if (item.kind != ControlKind::List) {
            EXPECT_EQ(g.height(), r.height) << item.id;
        }
        // Captions are compared for buttons only.
        if (item.kind == ControlKind::Button) {
            EXPECT_EQ(dlg.ControlText(item.id), item.caption);
        }
    }
}

TEST(ParameterControls, SpeedFieldKeywordsSwitchControlsAndPrint)
{
    CVessaDlg& dlg = StartedMainWindow();
    const std::string before = dlg.ConsoleText();
    // The field is cleared first so that each keystroke below builds on a known text.
    ClearField(dlg, Id::DeviceSpeed);
    TypeInto(dlg, Id::DeviceSpeed, "qlomtx 0");
    EXPECT_EQ(dlg.Switches().DebugFlag(), 0);
    for (int id : kParameterControlIds)
        EXPECT_FALSE(dlg.Control(id)->isEnabled()) << id;
    // One message per keystroke: 5 prefix keystrokes leave the flag at 1 via
    // "q", then "ql".."qlomtx " keep it; the final "0" disables.
    const std::string added = dlg.ConsoleText().substr(before.size());
    // "qlomtx 0" is eight characters, and each keystroke appends exactly one of the two FLAG_DEBUG
    // lines, so the two counts sum to 8.
    EXPECT_EQ(CountOf(added, "FLAG_DEBUG>0 \r\n") + CountOf(added, "FLAG_DEBUG==0\r\n"), 8u);
    EXPECT_TRUE(added.ends_with("FLAG_DEBUG==0\r\n"));

    // The field now reads "qlomtx 0x"; the flag stays at 0 and Apply stays disabled.
    TypeInto(dlg, Id::DeviceSpeed, "x");
    EXPECT_EQ(dlg.Switches().DebugFlag(), 0);
    EXPECT_FALSE(dlg.Control(Id::Apply)->isEnabled());

    // Deleting the text enables them again.
    QLineEdit* field = dlg.List(Id::DeviceSpeed)->lineEdit();
    // Select-all followed by Backspace empties the field through a real key event, which the
    // handler sees as a keystroke.
    field->selectAll();
    QTest::keyClick(field, Qt::Key_Backspace);
    EXPECT_EQ(dlg.Switches().DebugFlag(), 1);
    for (int id : kParameterControlIds)
        EXPECT_TRUE(dlg.Control(id)->isEnabled()) << id;
    EXPECT_TRUE(dlg.ConsoleText().ends_with("FLAG_DEBUG>0 \r\n"));

    // A selection by the program raises nothing.
    const std::string settled = dlg.ConsoleText();
    // A programmatic index change is not typed input, so the console must stay unchanged.
    dlg.List(Id::DeviceSpeed)->setCurrentIndex(5);
    EXPECT_EQ(dlg.ConsoleText(), settled);
}

TEST(ParameterControls, DataOutputKeywordsToggleOnEveryKeystroke)
{
    CVessaDlg& dlg = StartedMainWindow();
    // One row per keystroke, giving the expected switch states and console text after that key.
    struct Step {
        const char* key;
        int debugButtons;
        int generator;
        const char* console;  // the text this keystroke appends
    };
    ClearField(dlg, Id::DataOutput);
    // Typing "vko" turns the debug buttons on. Each later letter toggles them. "z" sets the
    // generator to 1, the first "q" to 2, and the second "q" back to 0.
    const Step steps[] = {
        {"v", 0, 0, ""},
        {"k", 0, 0, ""},
        {"o", 1, 0, "FlagShowDebugButtons: 1 \r\n"},
        {"x", 0, 0, "FlagShowDebugButtons: 0 \r\n"},
        {"p", 1, 0, "FlagShowDebugButtons: 1 \r\n"},
        {"r", 0, 0, "FlagShowDebugButtons: 0 \r\n"},
        {"b", 1, 0, "FlagShowDebugButtons: 1 \r\n"},
        {"z", 0, 1, "FlagShowDebugButtons: 0 \r\nFlagGenerateTestSignal: 1 \r\n"},
        {"q", 1, 2, "FlagShowDebugButtons: 1 \r\nFlagGenerateTestSignal: 2 \r\n"},
        {"q", 0, 0, "FlagShowDebugButtons: 0 \r\nFlagGenerateTestSignal: 0 \r\n"},
    };
    for (const Step& s : steps) {
        // The console is captured per step so that substr isolates the text appended by this
        // keystroke alone.
        const std::string before = dlg.ConsoleText();
        TypeInto(dlg, Id::DataOutput, s.key);
        EXPECT_EQ(dlg.Switches().DebugButtons(), s.debugButtons) << s.key;
        EXPECT_EQ(dlg.Generator().Mode(), s.generator) << s.key;
        EXPECT_EQ(dlg.ConsoleText().substr(before.size()), s.console) << s.key;
        // Debug controls must be visible exactly when DebugButtons is 1.
        for (int id : kDebugControlIds)
            EXPECT_EQ(dlg.Control(id)->isVisible(), s.debugButtons == 1) << id;
    }
    // Choosing an entry switches nothing.
    const std::string settled = dlg.ConsoleText();
    dlg.List(Id::DataOutput)->setCurrentIndex(1);
    dlg.List(Id::DataOutput)->setCurrentIndex(0);
    EXPECT_EQ(dlg.ConsoleText(), settled);
    // DebugButtons is still 0 from the last step, since selections switch nothing.
    EXPECT_EQ(dlg.Switches().DebugButtons(), 0);
}

TEST(ParameterControls, ProgressStepMovesTheBarOnlyWhileConnected)
{
    CVessaDlg& dlg = StartedMainWindow();
    dlg.SetProgressRange(20);
    dlg.ProgressCount().SetPos(0);
    // While disconnected the count climbs without wrapping, to 45, and the bar stays at 0.
    for (int i = 0; i < 45; ++i)
        dlg.ProgressStep();
    EXPECT_EQ(dlg.ProgressCount().Pos(), 45);
    EXPECT_EQ(Progress(dlg)->value(), 0);

    dlg.Connection().SetConnected(1);
    dlg.ProgressStep();
    // Once connected, 45 + 1 = 46 wraps modulo the range 20, giving 6, and the bar shows 6.
    EXPECT_EQ(dlg.ProgressCount().Pos(), 46 % 20);
    EXPECT_EQ(Progress(dlg)->value(), 6);
    dlg.ProgressCount().SetRange(0);  // a zero range never divides
    dlg.ProgressStep();
    // With range 0 there is no modulo, so 6 + 1 = 7.
    EXPECT_EQ(dlg.ProgressCount().Pos(), 7);
    dlg.Connection().SetConnected(0);
    // Resetting the range after disconnecting returns the bar to 0 for the cases that follow.
    dlg.SetProgressRange(20);
    EXPECT_EQ(Progress(dlg)->value(), 0);
}

TEST(Console, AppendAndDropLastLine)
{
    CVessaDlg& dlg = StartedMainWindow();
    const std::string before = dlg.ConsoleText();
    dlg.ConsoleAppend("x\r\n");
    dlg.ConsoleAppend("buffer: 5\r\n");
    // The last line starts with "buffer:", so it is removed and "x\r\n" remains.
    dlg.ConsoleDropLastLine("buffer:");
    EXPECT_EQ(dlg.ConsoleText(), before + "x\r\n");
    dlg.ConsoleAppend("yz\r\n");
    // "yz" does not start with the prefix, so nothing is dropped.
    dlg.ConsoleDropLastLine("buffer:");
    EXPECT_EQ(dlg.ConsoleText(), before + "x\r\nyz\r\n");
    // A null pointer appends nothing.
    dlg.ConsoleAppend(static_cast<const char*>(nullptr));
    EXPECT_EQ(dlg.ConsoleText(), before + "x\r\nyz\r\n");
    dlg.ConsoleAppend("buffer: 7");  // a last line without CR LF
    // A trailing line without CR LF is matched and dropped all the same.
    dlg.ConsoleDropLastLine("buffer:");
    EXPECT_EQ(dlg.ConsoleText(), before + "x\r\nyz\r\n");
}

TEST(Console, TypedCommandIsSentOnceOnEnter)
{
    CVessaDlg& dlg = StartedMainWindow();
    int master = -1;
    // master is the pseudo-terminal's other end; whatever the window writes to the device can be
    // read back from it.
    ASSERT_TRUE(OpenDeviceChannelOnPty(dlg.Link().Device(), master));
    QPlainTextEdit* pane = Console(dlg);
    pane->setFocus();
    // The cursor is moved to the end so the keys are typed after the existing console text.
    pane->moveCursor(QTextCursor::End);
    QTest::keyClicks(pane, "#go");
    QTest::keyClick(pane, Qt::Key_Return);
    // Enter sends the typed text followed by a single CR.
    EXPECT_EQ(ReadAvailable(master), "#go\r");
    EXPECT_TRUE(dlg.ConsoleText().ends_with("\r\n>> Send Command: [#go]")) << dlg.ConsoleText();
    // After a send the bar is filled to its maximum.
    EXPECT_EQ(Progress(dlg)->value(), dlg.ProgressCount().Max());

    // An Enter with nothing typed since the last send sends nothing.
    QTest::keyClick(pane, Qt::Key_Return);
    EXPECT_EQ(ReadAvailable(master), "");
    // ... and the CR stays in front of what is typed next.
    QTest::keyClicks(pane, "a");
    QTest::keyClick(pane, Qt::Key_Return);
    EXPECT_EQ(ReadAvailable(master), "\ra\r");
    // The channel is closed so the pty is released before the next case.
    CloseDeviceChannelOnPty(dlg.Link().Device(), master);
}

TEST(Keys, EnterDoesNotCloseTheWindow)
{
    CVessaDlg& dlg = StartedMainWindow();
    // Enter is pressed with each of these controls focused, checking that none of them closes the
    // window.
    for (int id : {Id::Connect, Id::Range, Id::Apply}) {
        dlg.Control(id)->setFocus();
        QTest::keyClick(dlg.Control(id), Qt::Key_Return);
        EXPECT_TRUE(dlg.isVisible()) << id;
    }
    QTest::keyClick(&dlg, Qt::Key_Enter);
    EXPECT_TRUE(dlg.isVisible());
    // No quit was requested by any of the Enter presses.
    EXPECT_EQ(dlg.Connection().QuitRequest(), 0);
}

TEST(Keys, HelpAndAltOpenTheAboutBox)
{
    CVessaDlg& dlg = StartedMainWindow();
    ScriptedDialogs& dialogs = StartedDialogs();
    // Earlier shown boxes are cleared so that the count starts at 0.
    dialogs.Clear();
    QTest::keyClick(&dlg, Qt::Key_F1);
    QTest::keyClick(&dlg, Qt::Key_X, Qt::AltModifier);
    // F1 and Alt+X each show one box; only the first is checked for the about kind.
    ASSERT_EQ(dialogs.shown.size(), 2u);
    EXPECT_EQ(dialogs.shown[0].kind, "about");
}

TEST(PumpingDelay, ZeroAndNegativeReturnAtOnceWithoutDispatching)
{
    CVessaDlg& dlg = StartedMainWindow();
    bool dispatched = false;
    // The lambda is queued, so it runs only when the event loop dispatches events.
    QMetaObject::invokeMethod(&dlg, [&] { dispatched = true; }, Qt::QueuedConnection);
    dlg.PumpingDelay(0);
    dlg.PumpingDelay(-5);
    // A zero or negative delay returns without dispatching, so the queued call has not run yet.
    EXPECT_FALSE(dispatched);
    const auto start = std::chrono::steady_clock::now();
    dlg.PumpingDelay(30);
    EXPECT_TRUE(dispatched);
    // A 30 ms delay dispatches events and lasts at least 30 ms on the steady clock.
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(30));
}
