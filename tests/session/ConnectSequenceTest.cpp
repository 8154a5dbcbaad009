// The Connect/Disconnect press on the session alone, with a recording view
// and a pseudo-terminal as the instrument: the phases a connect and a
// disconnect run through, what holds the button, and the failures that
// leave the session disconnected and ready for another try.

#include <QObject>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/OperatorReport.h"
#include "platform/Pacer.h"
#include "serial/ChannelOwner.h"
#include "session/Session.h"
#include "support/LogFiles.h"
#include "support/RecordingReport.h"
#include "support/Pty.h"

namespace {

// Wait ignores the time it is given and returns at once, so any pacing a press asks for costs
// nothing in these tests.
struct NoWait final : Pacer {
    void Wait(int32_t) override {}
};

// Channel events go to a bare QObject that nothing here handles, and messages and console lines
// are discarded, so checks rely only on the report and the view's journal.
struct Owner final : ChannelOwner {
    QObject target;
    QObject* ChannelEventTarget() override { return &target; }
    void ChannelMessage(const std::string&, const std::string&) override {}
    void ChannelConsoleLine(const std::string&) override {}
};

// Writes down what the sequence shows, in order, and what the session's
// state was while the parameters went out.
class RecordingView final : public ConnectView {
public:
    // The view keeps a reference to the session so that ApplyAllParameters can sample it; the
    // fixture declares the session before the view, so the session is built first and outlives it.
    explicit RecordingView(Session& session) : m_Session(session) {}
    // Each call that changes what the operator sees appends one fixed text, so a test compares the
    // whole ordered list; pacing, repaint and progress-step calls leave no entry.
    std::vector<std::string> journal;
    std::vector<ConnectPhase> phases;
    // These stay false unless ApplyAllParameters runs, so a press that fails before the apply
    // leaves all three false.
    bool heldDuringApply = false;
    bool liveDuringApply = false;
    bool logOpenDuringApply = false;

    ChannelOwner& Channels() override { return m_Owner; }
    void HoldButton(bool held) override { journal.push_back(held ? "hold" : "release"); }
    void ShowNextPress(bool disconnects) override
    {
        journal.push_back(disconnects ? "caption Disconnect" : "caption Connect");
    }
    // The text is appended straight after "status" with no separator, so the entry "status STATUS:
    // ..." means the session supplied text that begins with a space.
    void ShowStatusLine(const std::string& text) override { journal.push_back("status" + text); }
    void ShowDownloadIdle() override {}
    void AllowPlayFileChoice(bool allowed) override
    {
        journal.push_back(allowed ? "play file on" : "play file off");
    }
    void AllowDataFolderChoice(bool allowed) override
    {
        journal.push_back(allowed ? "folder on" : "folder off");
    }
    void Repaint() override {}
    void SetProgressRange(int) override {}
    void ProgressStep() override {}
    void SetProgressFull() override {}
    void FinishProgress() override { journal.push_back("progress finished"); }
    void SaveSettings() override { journal.push_back("settings saved"); }
    void ForgetPlayback() override { journal.push_back("playback forgotten"); }
    // The session is sampled at the moment the parameters go out, not before or after the press,
    // so the test can check that the button was held, intake was live and the log was open during
    // the apply itself.
    void ApplyAllParameters() override
    {
        journal.push_back("apply");
        heldDuringApply = m_Session.Connection().ButtonHeld();
        liveDuringApply = m_Session.LiveIntake();
        logOpenDuringApply = m_Session.Log().IsOpen();
    }
    void LiveBegins() override { journal.push_back("live begins"); }
    void LiveEnds() override { journal.push_back("live ends"); }
    void PhaseChanged(ConnectPhase phase) override { phases.push_back(phase); }

private:
    Session& m_Session;
    Owner m_Owner;
};

// Members are built in declaration order: the report and pacer before the session that takes them,
// and the session before the view that refers to it.
class SessionConnect : public ::testing::Test {
protected:
    // This runs even when a test stops partway, so both links, the log and the pseudo-terminal are
    // closed before the next test opens its own.
    void TearDown() override
    {
        session.Link().CloseBoth();
        session.Log().Close();
        ClosePty(instrument);
    }
    // Only the instrument and GPS ports vary between tests; the speeds are fixed, and the GPS port
    // defaults to "None".
    ConnectChoices Choices(const std::string& port, const std::string& gps = "None")
    {
        return {port, "9600", gps, "4800 (default)", folder};
    }

    RecordingReport report;
    NoWait pacer;
    Session session{report, pacer};
    RecordingView view{session};
    PtyPair instrument;
    // A fresh temporary folder for each test, with a trailing slash, so that the log-path check
    // tests a directory prefix.
    std::string folder = MakeTempFolder("connect") + "/";
};

TEST_F(SessionConnect, AConnectRunsItsPhasesInOrderAndTheNextPressDisconnects)
{
    // Sets up the instrument pseudo-terminal as port 5, the port that the choice "COM5" names.
    ASSERT_TRUE(OpenPtyAsPort(5, instrument));
    EXPECT_EQ(session.Press(view, Choices("COM5")), PressOutcome::Connected);
    using P = ConnectPhase;
    EXPECT_EQ(view.phases, (std::vector<P>{P::OpeningDevice, P::OpeningGps, P::OpeningLog,
                                          P::SendingParameters, P::Connected}));
    EXPECT_EQ(session.Phase(), P::Connected);
    // The hold comes first and the release last, so every later step, the apply included, runs
    // while the button is held.
    EXPECT_EQ(view.journal,
              (std::vector<std::string>{"hold", "playback forgotten", "play file off",
                                        "settings saved", "caption Disconnect", "folder off", "apply",
                                        "play file on", "live begins", "release"}));
    EXPECT_TRUE(view.heldDuringApply) << "no press may run inside the apply's waits";
    EXPECT_TRUE(view.liveDuringApply) << "replies during the apply are live data";
    EXPECT_TRUE(view.logOpenDuringApply) << "the apply's replies are logged";
    EXPECT_EQ(session.Connection().Connected(), 1);
    EXPECT_TRUE(session.Connection().NextPressDisconnects());
    EXPECT_FALSE(session.Connection().ButtonHeld());
    EXPECT_TRUE(session.Commands().RereadPending());
    EXPECT_NE(report.console.find(">> Pelagrix Serial port COM5 Speed=9600 bps OK.\r\n"),
              std::string::npos)
        << report.console;
    // rfind with position 0 returns 0 only when the log path begins with the chosen folder.
    EXPECT_EQ(session.Log().LogPath().rfind(folder, 0), 0u) << session.Log().LogPath();
    EXPECT_TRUE(session.Log().IsActive());

    // Clearing both records lets the second press on the same connected session be checked on its
    // own.
    view.journal.clear();
    view.phases.clear();
    EXPECT_EQ(session.Press(view, Choices("COM5")), PressOutcome::Disconnected);
    EXPECT_EQ(view.phases, (std::vector<P>{P::Disconnecting, P::Disconnected}));
    EXPECT_EQ(view.journal, (std::vector<std::string>{"hold", "live ends", "folder on",
                                                      "caption Connect", "release"}));
    EXPECT_NE(report.console.find("Closing serial port COM5...\r\n"), std::string::npos);
    EXPECT_NE(report.console.find("\r\n>> Serial Port disconnected.\r\n"), std::string::npos);
    EXPECT_FALSE(session.Link().Device().IsRunning());
    EXPECT_FALSE(session.Log().IsOpen());
    EXPECT_EQ(session.Connection().Connected(), 0);
    EXPECT_FALSE(session.LiveIntake());
}

// A port text that names no port stops before the settings are saved; a
// port that does not open is told in a box. Either way the session is
// disconnected, the choosers are free and the button is released.
TEST_F(SessionConnect, AnInstrumentPortThatDoesNotOpenLeavesTheSessionDisconnected)
{
    // Port 7 is pointed at a path inside the fresh folder that nothing created, so opening COM7
    // fails.
    MapPort(7, folder + "no-such-device");
    const struct {
        const char* port;
        std::vector<std::string> journal;
        std::vector<std::string> messages;
    } cases[] = {
        {"None",
         {"hold", "playback forgotten", "play file off",
          "status STATUS: Can't open serial port!  ", "play file on", "folder on", "release"},
         {}},
        {"COM7",
         {"hold", "playback forgotten", "play file off", "settings saved", "progress finished",
          "play file on", "folder on", "release"},
         {"Can't open COM7"}},
    };
    // Both cases run on one session; each starts from cleared records, and the end-state checks
    // show that a failed press leaves the session ready for the next try.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.port);
        view.journal.clear();
        report.messages.clear();
        report.console.clear();
        // Only the COM7 case gets as far as "settings saved", then finishes the progress before it
        // releases; the "None" case stops at the status line.
        EXPECT_EQ(session.Press(view, Choices(c.port)), PressOutcome::Failed);
        EXPECT_EQ(view.journal, c.journal);
        EXPECT_EQ(report.messages, c.messages);
        EXPECT_NE(report.console.find(">> Can't open serial port!  \r\n"), std::string::npos);
        EXPECT_EQ(session.Phase(), ConnectPhase::Disconnected);
        EXPECT_EQ(session.Connection().Connected(), 0);
        EXPECT_FALSE(session.LiveIntake());
        EXPECT_FALSE(session.Connection().NextPressDisconnects());
        EXPECT_FALSE(session.Connection().ButtonHeld());
        EXPECT_FALSE(session.Log().IsOpen());
    }
}

// The GPS receiver is optional: a GPS port that does not open is told, and
// the instrument's connection goes on without it.
TEST_F(SessionConnect, AGpsPortThatDoesNotOpenKeepsTheInstrumentConnected)
{
    ASSERT_TRUE(OpenPtyAsPort(5, instrument));
    // The GPS port is likewise pointed at a path that does not exist, so only the GPS open fails.
    MapPort(9, folder + "no-gps");
    EXPECT_EQ(session.Press(view, Choices("COM5", "COM9")), PressOutcome::Connected);
    EXPECT_EQ(report.messages, (std::vector<std::string>{"Can't open GPS COM9"}));
    EXPECT_NE(report.console.find(">> Can't open GPS serial port!  \r\n"), std::string::npos);
    // After the failed GPS open, the GPS port reads 0 while the instrument stays connected and its
    // device keeps running.
    EXPECT_EQ(session.Connection().GpsPort(), 0);
    EXPECT_EQ(session.Connection().Connected(), 1);
    EXPECT_TRUE(session.Link().Device().IsRunning());
}

}  // namespace
