// The main window driven as an operator drives it: a shown, focused window,
// real key presses into the fields and real clicks on the buttons. What the
// instrument receives is read from the master side of a pseudo-terminal.

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include <unistd.h>

#include "support/MainWindowFixture.h"
#include "support/Pty.h"
#include "support/TestPaths.h"
#include "ui/ControlTable.h"

using namespace std::chrono_literals;

namespace {

class OperatorWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        dlg = &StartedMainWindow();
        ASSERT_TRUE(ShowFocused(*dlg));
    }

    void TypeIntoList(int id, const QString& text) { ::TypeIntoList(*dlg, id, text.toStdString()); }

    void Click(int id) { QTest::mouseClick(dlg->Button(id), Qt::LeftButton); }

    QPlainTextEdit* Console() const
    {
        return static_cast<QPlainTextEdit*>(dlg->Control(Id::Console));
    }

    CVessaDlg* dlg = nullptr;
};

// One echosounder ping of four samples.
std::string Ping(int number)
{
    char text[200];
    std::snprintf(text, sizeof text,
                  "#DeviceID 1234\r\n#Ping %d\r\n#Range,m 10\r\n#NSamples 4\r\n##DataStart\r\n"
                  "10\r\n20\r\n30\r\n40\r\n##DataEnd\r\n",
                  number);
    return text;
}

std::string ReadFile(const std::string& path)
{
    std::string text;
    if (std::FILE* f = std::fopen(path.c_str(), "rb")) {
        char buffer[65536];
        size_t n = 0;
        while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0)
            text.append(buffer, n);
        std::fclose(f);
    }
    return text;
}

}  // namespace

TEST_F(OperatorWindow, TypedListTextsAreSentExactlyAsTyped)
{
    int master = -1;
    ASSERT_TRUE(OpenDeviceChannelOnPty(dlg->Link().Device(), master));
    // The instrument's last known values: everything typed below differs.
    dlg->Intake().Params() = {};
    dlg->Intake().Params().TVG_Gain = 3.0f;

    const std::string dataPrefix = std::string(std::getenv("HOME")) + "/Data";
    const struct {
        int id;
        std::string typed;
    } cases[] = {
        {Id::Range, "6"},          {Id::Offset, "2"},          {Id::Threshold, "1"},
        {Id::TvgGain, "nan"},      {Id::OutputMode, "ALTIMETER SIMPLE"},
        {Id::DataScale, "db"},     {Id::DataFolder, dataPrefix},
    };
    for (const auto& c : cases) {
        TypeIntoList(c.id, QString::fromStdString(c.typed));
        EXPECT_EQ(dlg->ControlText(c.id), c.typed) << c.id;
    }

    Click(Id::Apply);
    const std::string sent = ReadAvailable(master);
    for (const char* command : {"#range 6000\r", "#offset 2\r", "#threshold 1\r", "#gain 0.0\r"})
        EXPECT_NE(sent.find(command), std::string::npos) << command << " in " << sent;
    // Neither an entry that merely begins with the typed text nor one that
    // matches it without regard to case was taken.
    for (const char* command : {"#range 60000", "#offset 20", "#threshold 10", "nan", "#output 1\r"})
        EXPECT_EQ(sent.find(command), std::string::npos) << command << " in " << sent;
    CloseDeviceChannelOnPty(dlg->Link().Device(), master);
}

TEST_F(OperatorWindow, ALowerCaseComNameConnectsNothing)
{
    PtyPair pty;
    ASSERT_TRUE(OpenPtyAsPort(1, pty));
    TypeIntoList(Id::DevicePort, "com1");
    TypeIntoList(Id::GpsPort, "None");
    EXPECT_EQ(dlg->ControlText(Id::DevicePort), "com1");
    const size_t failures = CountOf(dlg->ConsoleText(), ">> Can't open serial port!");

    Click(Id::Connect);
    EXPECT_EQ(dlg->ControlText(Id::Connect), "Connect");
    EXPECT_EQ(dlg->Connection().Connected(), 0);
    EXPECT_EQ(CountOf(dlg->ConsoleText(), ">> Can't open serial port!"), failures + 1);
    EXPECT_TRUE(dlg->Button(Id::SelectInputFile)->isEnabled());
    ClosePty(pty);
}

TEST_F(OperatorWindow, ConsoleTypingDuringASendIsLost)
{
    int master = -1;
    ASSERT_TRUE(OpenDeviceChannelOnPty(dlg->Link().Device(), master));
    QPlainTextEdit* pane = Console();
    QTest::mouseClick(pane->viewport(), Qt::LeftButton);
    QTest::keyClick(pane, Qt::Key_End, Qt::ControlModifier);

    // "xy" and an Enter arrive while "#go" is still going out byte by byte.
    QTest::keyClicks(pane, "#go");
    QTimer::singleShot(15, pane, [pane] {
        QTest::keyClicks(pane, "xy");
        QTest::keyClick(pane, Qt::Key_Return);
    });
    QTest::keyClick(pane, Qt::Key_Return);
    EXPECT_EQ(ReadAvailable(master), "#go\r");

    // The next command starts clean.
    QTest::keyClicks(pane, "ab");
    QTest::keyClick(pane, Qt::Key_Return);
    EXPECT_EQ(ReadAvailable(master), "ab\r");

    // A full buffer keeps its first 999 characters; the Enter still ends the
    // command with its CR.
    QTest::keyClicks(pane, QString(1005, QLatin1Char('a')));
    QTest::keyClick(pane, Qt::Key_Return);
    EXPECT_EQ(ReadAtLeast(master, 1000), std::string(999, 'a') + "\r");
    CloseDeviceChannelOnPty(dlg->Link().Device(), master);
}

// Typing goes to the command line at the end of the pane wherever the
// operator put the cursor: clicked into an old line, or with the whole log
// selected. The old lines stay as they were; copying them still works.
TEST_F(OperatorWindow, ConsoleTypingGoesToTheCommandLineAtTheEnd)
{
    int master = -1;
    ASSERT_TRUE(OpenDeviceChannelOnPty(dlg->Link().Device(), master));
    QPlainTextEdit* pane = Console();
    const std::string firstLine = " >> - Connect Device. \r\n";
    ASSERT_EQ(dlg->ConsoleText().rfind(firstLine, 0), 0u);
    const struct {
        const char* where;
        void (*place)(QPlainTextEdit*);
        const char* typed;
    } cases[] = {
        {"clicked into the first line",
         [](QPlainTextEdit* p) {
             p->verticalScrollBar()->setValue(0);
             QTest::mouseClick(p->viewport(), Qt::LeftButton, {}, QPoint(30, 6));
         },
         "#info"},
        {"everything selected", [](QPlainTextEdit* p) { QTest::keyClick(p, Qt::Key_A, Qt::ControlModifier); },
         "#go"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.where);
        c.place(pane);
        ASSERT_FALSE(pane->textCursor().atEnd() && !pane->textCursor().hasSelection());
        QTest::keyClicks(pane, c.typed);
        QTest::keyClick(pane, Qt::Key_Return);
        EXPECT_EQ(ReadAvailable(master), std::string(c.typed) + "\r");
        const std::string console = dlg->ConsoleText();
        EXPECT_NE(console.find(">> Send Command: [" + std::string(c.typed) + "]"), std::string::npos)
            << console;
        EXPECT_EQ(console.rfind(firstLine, 0), 0u) << console.substr(0, 80);
    }

    // Selecting and copying move nothing.
    QTest::keyClick(pane, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(pane, Qt::Key_C, Qt::ControlModifier);
    EXPECT_TRUE(pane->textCursor().hasSelection());
    QTest::keyClick(pane, Qt::Key_End, Qt::ControlModifier);
    CloseDeviceChannelOnPty(dlg->Link().Device(), master);
}

// A list text wider than its field shows its start: chosen from the
// drop-down with the keys, and set by the program (the settings load selects
// an entry and puts its text in again) while the focus is elsewhere.
TEST_F(OperatorWindow, AWideListTextShowsItsStart)
{
    QComboBox* mode = dlg->List(Id::OutputMode);
    QLineEdit* field = mode->lineEdit();
    const QString wide = "Echosounder Fixed 500 Samples";
    ASSERT_GT(field->fontMetrics().horizontalAdvance(wide), field->width());

    QTest::mouseClick(field, Qt::LeftButton);
    ASSERT_TRUE(WaitUntil([&] { return field->hasFocus(); }));
    QTest::keyClick(field, Qt::Key_Down, Qt::AltModifier);
    ASSERT_TRUE(WaitUntil([&] { return mode->view()->isVisible(); }));
    while (mode->view()->currentIndex().row() < 4)
        QTest::keyClick(mode->view(), Qt::Key_Down);
    QTest::keyClick(mode->view(), Qt::Key_Return);
    ASSERT_TRUE(WaitUntil([&] { return !mode->view()->isVisible(); }));
    EXPECT_EQ(mode->currentText(), wide);
    QCoreApplication::processEvents();
    EXPECT_EQ(field->cursorPosition(), 0);
    dlg->grab().save(QString::fromStdString(BuildDir() + "/output-mode-start.png"));
    QTest::keyClick(field, Qt::Key_Tab);

    mode->setCurrentIndex(0);
    mode->setCurrentIndex(4);
    mode->setEditText(mode->itemText(4));
    EXPECT_TRUE(WaitUntil([&] { return field->cursorPosition() == 0; }));
    mode->setCurrentIndex(0);
}

// A playback stepped and then stopped leaves step mode on; the connection
// after it must still take and log every live ping. A file chosen while the
// connect sequence runs is refused instead of closing the new data log.
TEST_F(OperatorWindow, ASteppedPlaybackDoesNotHoldBackTheNextConnection)
{
    const std::string logFile = std::string(std::getenv("HOME")) + "/stepped.log";
    {
        std::string text;
        for (int i = 1; i <= 30; ++i)
            text += Ping(i);
        std::FILE* f = std::fopen(logFile.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fwrite(text.data(), 1, text.size(), f);
        std::fclose(f);
    }
    StartedDialogs().fileAnswers.push_back(logFile);
    const int playedFrom = dlg->Intake().LastPing();
    bool stepped = false;
    bool stopped = false;
    QTimer buttons;
    QObject::connect(&buttons, &QTimer::timeout, [&] {
        if (!stepped && dlg->Button(Id::Step)->isEnabled()) {
            Click(Id::Step);
            stepped = true;
        } else if (stepped && !stopped && dlg->Intake().LastPing() >= playedFrom + 2) {
            Click(Id::Stop);
            stopped = true;
        }
    });
    buttons.start(5);
    Click(Id::SelectInputFile);
    buttons.stop();
    ASSERT_TRUE(stopped);
    ASSERT_TRUE(dlg->Playback().Stepping()) << "the playback should have ended in step mode";

    PtyPair pty;
    ASSERT_TRUE(OpenPtyAsPort(1, pty));
    TypeIntoList(Id::DevicePort, "COM1");
    TypeIntoList(Id::GpsPort, "None");
    const size_t fileDialogs = StartedDialogs().shown.size();
    QTimer fileChoice;
    fileChoice.setSingleShot(true);
    QObject::connect(&fileChoice, &QTimer::timeout, [this] { Click(Id::SelectInputFile); });
    fileChoice.start(300);
    Click(Id::Connect);
    ASSERT_EQ(dlg->Connection().Connected(), 1);
    for (size_t i = fileDialogs; i < StartedDialogs().shown.size(); ++i)
        EXPECT_NE(StartedDialogs().shown[i].kind, "open") << "a file was chosen during the connect";
    EXPECT_EQ(dlg->Log().IsOpen(), 1);
    const std::string logPath = dlg->Log().LogPath();

    // Should a live ping still be caught in a step wait, a STOP after the
    // deadline releases it so the test fails instead of hanging.
    QTimer release;  // ends with this test
    release.setSingleShot(true);
    QObject::connect(&release, &QTimer::timeout, [this] { dlg->Playback().Stop(); });
    release.start(15000);
    const int liveFrom = dlg->Intake().LastPing();
    // A fourth ping follows, as a live stream does: the short tail of the
    // third waits for the next bytes to arrive.
    for (int i = 1; i <= 4; ++i)
        WriteAll(pty.master, Ping(100 + i));
    EXPECT_TRUE(WaitUntil([&] { return dlg->Intake().LastPing() >= liveFrom + 3; }, 10s))
        << dlg->Intake().LastPing() - liveFrom << " of 3 live pings; console: "
        << dlg->ConsoleText().substr(dlg->ConsoleText().size() > 1500 ? dlg->ConsoleText().size() - 1500 : 0);

    Click(Id::Connect);  // disconnect: closes the data log
    EXPECT_EQ(dlg->ControlText(Id::Connect), "Connect");
    EXPECT_GE(CountOf(ReadFile(logPath), "##DataEnd"), 3u) << ReadFile(logPath);
    ClosePty(pty);
}

// Live bytes are never paced like a played file: a connect under a stream of
// 50 pings a second ends about as soon as one against a silent instrument,
// and the pings that arrive during it are logged.
TEST_F(OperatorWindow, AConnectUnderALiveStreamIsNotHeldBack)
{
    PtyPair pty;
    ASSERT_TRUE(OpenPtyAsPort(1, pty));
    TypeIntoList(Id::DevicePort, "COM1");
    TypeIntoList(Id::GpsPort, "None");

    const auto timedConnect = [this] {
        const auto start = std::chrono::steady_clock::now();
        Click(Id::Connect);
        return std::chrono::steady_clock::now() - start;
    };
    const auto silent = timedConnect();
    ASSERT_EQ(dlg->Connection().Connected(), 1);
    Click(Id::Connect);
    ASSERT_EQ(dlg->Connection().Connected(), 0);

    std::atomic<bool> streaming{true};
    std::thread instrument([&] {
        for (int n = 1; streaming; ++n) {
            const std::string ping = Ping(n);
            if (::write(pty.master, ping.data(), ping.size()) < 0)
                break;
            std::this_thread::sleep_for(20ms);
        }
    });
    const int before = dlg->Intake().LastPing();
    const auto streamed = timedConnect();
    const int duringConnect = dlg->Intake().LastPing() - before;
    const std::string logPath = dlg->Log().LogPath();
    streaming = false;
    instrument.join();
    ASSERT_EQ(dlg->Connection().Connected(), 1);
    Click(Id::Connect);

    EXPECT_LT(streamed, silent + 1500ms)
        << std::chrono::duration_cast<std::chrono::milliseconds>(streamed).count() << " ms against "
        << std::chrono::duration_cast<std::chrono::milliseconds>(silent).count() << " ms";
    EXPECT_GT(duringConnect, 50) << "pings taken during the connect";
    // Every ping taken while the log was open is in it; at most the ones in
    // flight before the log opened are missing.
    EXPECT_GE(static_cast<int>(CountOf(ReadFile(logPath), "##DataEnd")), duringConnect - 3);
    ClosePty(pty);
}
