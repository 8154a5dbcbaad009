// The receive dispatch on the started main window: rings filled as a watch
// thread would, notifications handled by OnDataArrived, the lines handed to
// ProcessLine watched through the controller's handoff probe.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QProgressBar>
#include <QSignalSpy>

#include <functional>
#include <string>
#include <vector>

#include "intake/GpsPanel.h"
#include "serial/CCommPort.h"
#include "support/IntakeReset.h"
#include "support/MainWindowFixture.h"
#include "ui/ControlTable.h"

namespace {

// Each test runs on the one started main window shared by the whole binary. Both rings, the line
// state, playback, the GPS port and the GPS log block are reset first, so nothing a previous test
// left behind changes what OnDataArrived does. The line probe then records every line handed to
// ProcessLine and, while that line is processed, runs `duringLine` when it is set.
class ReceiveDispatchTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        dlg = &StartedMainWindow();
        dlg->Link().Device().ResetQueue(true);
        dlg->Link().Gps().ResetQueue(true);
        dlg->Intake().ClearLine();
        dlg->Intake().Gap() = {};
        dlg->Playback().SetRunning(false);
        dlg->Connection().SetGpsPort(0);
        dlg->GpsStream().ResetLine();
        dlg->Log().ResetGpsBlock();
        // The probe is a captureless lambda that gets a void* context, so the fixture passes
        // itself and the lambda casts it back to reach `lines` and `duringLine`.
        dlg->Intake().SetLineProbe(
            [](void* context, const char* line, int32_t length) {
                auto* self = static_cast<ReceiveDispatchTest*>(context);
                self->lines.emplace_back(line, static_cast<size_t>(length));
                if (self->duringLine)
                    self->duringLine();
            },
            this);
    }
    void TearDown() override
    {
        // The probe is removed first, so the shared window keeps no pointer to this fixture once
        // it is destroyed.
        dlg->Intake().SetLineProbe(nullptr);
        dlg->Connection().SetGpsPort(0);
        dlg->Link().Device().ResetQueue(true);
        dlg->Link().Gps().ResetQueue(true);
    }

    static void Feed(CCommPort& channel, const std::string& bytes)
    {
        // StoreChunk fills the ring as the watch thread would, but nothing is posted; each test
        // calls OnDataArrived itself.
        ASSERT_TRUE(channel.StoreChunk(reinterpret_cast<const unsigned char*>(bytes.data()),
                                       static_cast<int32_t>(bytes.size())));
    }

    CVessaDlg* dlg = nullptr;
    std::vector<std::string> lines;
    std::function<void()> duringLine;
};

TEST_F(ReceiveDispatchTest, OneLineIsHandedOverAndTheShortRestWaits)
{
    const int32_t bytesIn = dlg->Intake().BytesIn();
    Feed(dlg->Link().Device(), "ab\r\ncd");
    dlg->OnDataArrived(5);
    ASSERT_EQ(lines, std::vector<std::string>{"ab\r\n"});
    EXPECT_EQ(dlg->Intake().BytesIn() - bytesIn, 4);
    // "cd" stays in the ring: after a handed line the drain goes on only while at least 60 bytes
    // wait, and here 2 do.
    EXPECT_EQ(dlg->Link().Device().QueueUsed(), 2);
    EXPECT_EQ(dlg->Intake().LineLength(), 0);
    EXPECT_FALSE(dlg->Intake().LineReady()) << "ProcessLine took the line";
    EXPECT_TRUE(dlg->Commands().EchoCommands());

    Feed(dlg->Link().Device(), "\n");
    dlg->OnDataArrived(5);
    // The second notification takes the waiting "cd" together with the new LF, so the line comes
    // out whole.
    EXPECT_EQ(lines.back(), "cd\n");
}

TEST_F(ReceiveDispatchTest, ABacklogAboveTheLimitIsDiscardedAndReported)
{
    struct Case {
        int32_t bytes;
        bool cleared;
    } cases[] = {{600000, false}, {600001, true}};
    for (const Case& c : cases) {
        dlg->Link().Device().ResetQueue(true);
        Feed(dlg->Link().Device(), std::string(static_cast<size_t>(c.bytes), 'x'));
        const int32_t bytesIn = dlg->Intake().BytesIn();
        const size_t messages = CountOf(dlg->ConsoleText(), "External serial buffer was cleared");
        dlg->OnDataArrived(5);
        // The backlog is read before anything is taken, so both cases report their full count.
        EXPECT_EQ(dlg->Intake().DeviceBacklog(), c.bytes);
        EXPECT_EQ(dlg->Link().Device().QueueUsed(), 0) << c.bytes;
        EXPECT_EQ(dlg->Intake().BytesIn() - bytesIn, c.cleared ? 0 : c.bytes) << c.bytes;
        EXPECT_EQ(CountOf(dlg->ConsoleText(), "External serial buffer was cleared"),
                  messages + (c.cleared ? 1 : 0))
            << c.bytes;
    }
    EXPECT_NE(dlg->ConsoleText().find(
                  "External serial buffer was cleared: 600001 Bytes [585.9 KBytes] \r\n"),
              std::string::npos);
    EXPECT_TRUE(lines.empty());
    // The 600000 bytes without a line feed went through line assembly; this clears the line state
    // they left for the tests that follow.
    dlg->Intake().RestartLine();
}

TEST_F(ReceiveDispatchTest, TheReaderSideTakesCopiesAndKeepsTheNewestAcrossTheWrap)
{
    // Move the ring's indices close to its end, so the next bytes wrap.
    Feed(dlg->Link().Device(), std::string(999900, 'x'));
    dlg->Link().Device().DiscardQueued(999900);
    ASSERT_EQ(dlg->Link().Device().QueueUsed(), 0);
    std::string bytes;
    for (int i = 0; i < 150; ++i)
        bytes += static_cast<char>('A' + i % 26);
    Feed(dlg->Link().Device(), bytes);

    char copy[200] = {};
    // Only 150 bytes wait, so 150 are copied, not the 200 the buffer could hold.
    EXPECT_EQ(dlg->Link().Device().CopyQueued(copy, 200), 150);
    EXPECT_EQ(std::string(copy, 150), bytes);
    EXPECT_EQ(dlg->Link().Device().QueueUsed(), 150) << "a copy takes nothing";

    // 150 wait, so the oldest 140 are dropped and the last 10 letters stay, read back from across
    // the wrap.
    dlg->Link().Device().KeepNewest(10);
    EXPECT_EQ(dlg->Link().Device().QueueUsed(), 10);
    std::string left;
    unsigned char byte = 0;
    while (dlg->Link().Device().TakeByte(byte))
        left += static_cast<char>(byte);
    EXPECT_EQ(left, bytes.substr(140));
    dlg->Link().Device().KeepNewest(10);  // fewer waiting than kept: nothing moves
    EXPECT_EQ(dlg->Link().Device().QueueUsed(), 0);
}

TEST_F(ReceiveDispatchTest, ADiscardedBacklogTakesThePartialLineWithIt)
{
    // "16" waits as the start of a line when a flood fills the ring. After
    // the discard the partial line is gone; the next line is taken when the
    // discarded bytes ended a line, and dropped as a fragment (its start was
    // discarded) when they did not.
    const struct {
        const char* name;
        std::string flood;
        std::vector<std::string> handed;
    } cases[] = {
        {"flood ends mid-line", std::string(600001, 'x'), {"#Range,m 4\r\n"}},
        {"flood ends a line", std::string(600001, 'x') + "\n",
         {"#DeviceID 1234\r\n", "#Range,m 4\r\n"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        lines.clear();
        Feed(dlg->Link().Device(), "16");
        dlg->OnDataArrived(5);
        // The two bytes sit in the line buffer and not in the ring: fewer than 60 bytes followed
        // no line, and the drain took them.
        ASSERT_EQ(dlg->Intake().LineLength(), 2);
        Feed(dlg->Link().Device(), c.flood);
        dlg->OnDataArrived(5);
        EXPECT_EQ(dlg->Intake().LineLength(), 0);
        Feed(dlg->Link().Device(), "#DeviceID 1234\r\n#Range,m 4\r\n");
        // A drain stops after a line when fewer than 60 bytes wait behind it.
        for (int call = 0; call < 3 && dlg->Link().Device().QueueUsed() > 0; ++call)
            dlg->OnDataArrived(5);
        EXPECT_EQ(lines, c.handed);
    }
}

TEST_F(ReceiveDispatchTest, AGpsBacklogAboveTheLimitIsDiscardedAndReported)
{
    Feed(dlg->Link().Gps(), std::string(700000, 'g'));
    // 700000 / 1024 = 683.6 KBytes, as in the expected console line.
    dlg->OnDataArrived(6);
    EXPECT_EQ(dlg->Link().Gps().QueueUsed(), 0);
    EXPECT_NE(dlg->ConsoleText().find(
                  "External GPS serial buffer was cleared: 700000 Bytes [683.6 KBytes] \r\n"),
              std::string::npos);
}

TEST_F(ReceiveDispatchTest, AReadIndexMovedDuringALineStopsTheDrain)
{
    // ProcessLine's backlog trim moves the read index past what was counted.
    const int32_t bytesIn = dlg->Intake().BytesIn();
    std::string input = "first\n";
    for (int i = 0; i < 3; ++i)
        input += std::string(59, 'z') + "\n";
    Feed(dlg->Link().Device(), input);
    duringLine = [this] { dlg->Link().Device().DiscardQueued(kQueueSize); };
    dlg->OnDataArrived(5);
    EXPECT_EQ(lines, std::vector<std::string>{"first\n"});
    EXPECT_EQ(dlg->Intake().LineLength(), 0) << "no phantom bytes were stored";
    // Only the 6 bytes of "first\n" are counted; the bytes discarded inside the line never enter
    // the count.
    EXPECT_EQ(dlg->Intake().BytesIn() - bytesIn, 6);
}

TEST_F(ReceiveDispatchTest, ANotificationInsideProcessLineKeepsThePartialLine)
{
    // "one\n" and 70 bytes of the next line; while "one\n" is processed a
    // nested notification arrives (as inside a pumping delay).
    Feed(dlg->Link().Device(), "one\n" + std::string(70, 'p'));
    // `duringLine` is cleared before the nested call, so the lines that call handles do not nest
    // once more.
    duringLine = [this] {
        duringLine = nullptr;
        dlg->Intake().DropLine();  // ProcessLine has taken the line before it waits
        dlg->OnDataArrived(5);
    };
    dlg->OnDataArrived(5);
    EXPECT_EQ(lines, std::vector<std::string>{"one\n"});
    // After "one\n", 70 bytes wait (at least 60), so the outer drain goes on. It stores the 70
    // bytes as a line still under way, and the nested notification does not disturb them.
    EXPECT_EQ(dlg->Intake().LineLength(), 70);

    Feed(dlg->Link().Device(), "qq\n");
    // The notification skipped inside ProcessLine is delivered again later, not inside this call,
    // so the test waits for the line instead of calling OnDataArrived.
    ASSERT_TRUE(WaitUntil([&] { return lines.size() == 2; }))
        << "the skipped notification was handed on";
    EXPECT_EQ(lines.back(), std::string(70, 'p') + "qq\n");
}

TEST_F(ReceiveDispatchTest, TheProgressBarTakesOnlyTheLastStepOfANotification)
{
    auto* bar = static_cast<QProgressBar*>(dlg->Control(Id::Progress));
    ResetIntakeState(*dlg);
    dlg->Connection().SetConnected(1);
    // A ping's start with its steps at 0 and 500 samples, then the rest
    // with the step at 1000 and the end, which fills the bar.
    std::string start =
        "#DeviceID 12\r\n#Range,m 20\r\n#NSamples 1200\r\n#OutputMode 2\r\n##DataStart\r\n";
    std::string rest;
    // Samples 0–899 go into `start` and 900–1199 into `rest`. The value is j % 900, so every
    // sample stays below 900.
    for (int j = 0; j < 1200; ++j)
        (j < 900 ? start : rest) += std::to_string(j % 900) + "\r\n";
    // The bytes of a line still under way, so the end is not left waiting.
    rest += "##DataEnd\r\n" + std::string(70, ' ');
    const struct {
        const char* what;
        // The entries hold references to `start` and `rest`, which outlive the loop.
        const std::string& bytes;
        int steps;
        bool full;
    } arrivals[] = {{"the start and two steps", start, 2, false},
                    {"the rest and the end", rest, 1, true}};
    for (const auto& arrival : arrivals) {
        SCOPED_TRACE(arrival.what);
        const int32_t posBefore = dlg->ProgressCount().Pos();
        QSignalSpy changes(bar, &QProgressBar::valueChanged);
        int changedDuringLines = 0;
        // Counts any bar change already made while a line is processed; the bar may be set only
        // once the drain has ended.
        duringLine = [&] { changedDuringLines += changes.count(); };
        Feed(dlg->Link().Device(), arrival.bytes);
        dlg->OnDataArrived(5);
        EXPECT_EQ(changedDuringLines, 0) << "the bar was set while lines were processed";
        // The counter runs modulo 100. Adding 100 keeps a wrapped step count right: 99 before and
        // 1 after gives (1 − 99 + 100) % 100 = 2.
        EXPECT_EQ((dlg->ProgressCount().Pos() - posBefore + 100) % 100, arrival.steps);
        // Once the end of the ping is seen the bar shows 100; before that it shows the counter's
        // position.
        EXPECT_EQ(bar->value(), arrival.full ? 100 : dlg->ProgressCount().Pos());
        EXPECT_EQ(changes.count(), 1);
    }
    duringLine = nullptr;
    dlg->Connection().SetConnected(0);
}

TEST_F(ReceiveDispatchTest, WhilePlaybackRunsInstrumentBytesWait)
{
    dlg->Playback().SetRunning(true);
    Feed(dlg->Link().Device(), "line\n");
    dlg->OnDataArrived(5);
    EXPECT_TRUE(lines.empty());
    // All 5 bytes stay in the ring while playback runs and are taken once it has stopped.
    EXPECT_EQ(dlg->Link().Device().QueueUsed(), 5);
    dlg->Playback().SetRunning(false);
    dlg->OnDataArrived(5);
    EXPECT_EQ(lines, std::vector<std::string>{"line\n"});
}

// ---- GPS intake -------------------------------------------------------------

TEST_F(ReceiveDispatchTest, WithoutAGpsPortNothingIsTaken)
{
    Feed(dlg->Link().Gps(), "$GPGLL,4916.45,N*2D\r\n");
    // Without a GPS port no bytes are taken; all 21 bytes of the sentence stay queued.
    EXPECT_EQ(dlg->TakeGpsBytes(), 0);
    EXPECT_EQ(dlg->Link().Gps().QueueUsed(), 21);
}

TEST_F(ReceiveDispatchTest, ALongSentenceShowsCutAndIsLoggedWhole)
{
    dlg->Connection().SetGpsPort(2);
    const std::string gga =
        "$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,*47XXX\r\n";
    ASSERT_EQ(gga.size(), 70u);
    Feed(dlg->Link().Gps(), gga);
    dlg->OnDataArrived(2);
    EXPECT_EQ(dlg->GpsStream().PanelLine(8), gga.substr(0, 37) + "\r\n");
    EXPECT_EQ(std::string(dlg->Log().GpsBlockStorage().substr(0, static_cast<size_t>(dlg->Log().GpsLogLen()))), gga);
    EXPECT_EQ(dlg->Log().GpsLogState(), DataLog::GpsBlock::Waiting);
    const std::string panel = dlg->ControlText(Id::GpsPanel);
    // The panel text ends with that shortened line: 37 bytes plus CR LF make 39.
    EXPECT_EQ(panel.substr(panel.size() - 39), gga.substr(0, 37) + "\r\n");
}

TEST_F(ReceiveDispatchTest, TenSentencesLeaveTheLastNineOldestFirst)
{
    dlg->Connection().SetGpsPort(2);
    std::string all;
    std::vector<std::string> sentences;
    for (int i = 0; i < 10; ++i) {
        sentences.push_back("$GPVTG," + std::to_string(100 + i) + ",T,,M,0.1,N*00\r\n");
        all += sentences.back();
    }
    // Each sentence is 26 bytes, 260 in all. The first call stops after the eighth sentence with
    // 52 bytes left, and the next two calls take one sentence each.
    Feed(dlg->Link().Gps(), all);
    // Each call stops once fewer than 60 bytes wait; later notifications
    // take the rest.
    for (int call = 0; call < 10 && dlg->Link().Gps().QueueUsed() > 0; ++call)
        dlg->TakeGpsBytes();
    EXPECT_EQ(dlg->Link().Gps().QueueUsed(), 0);
    std::string expected;
    for (int i = 1; i < 10; ++i) {
        EXPECT_EQ(dlg->GpsStream().PanelLine(i - 1), sentences[static_cast<size_t>(i)]);
        expected += sentences[static_cast<size_t>(i)];
    }
    EXPECT_EQ(dlg->ControlText(Id::GpsPanel), expected);
}

TEST_F(ReceiveDispatchTest, FewerThanSixtyBytesAfterALineWaitForTheNextCall)
{
    dlg->Connection().SetGpsPort(2);
    const std::string first = "$GPGLL,1*00\r\n";
    Feed(dlg->Link().Gps(), first + std::string(59, 'n'));
    // The return value is the count waiting when the call began, 13 + 59 = 72, even though 59 of
    // them stay queued.
    EXPECT_EQ(dlg->TakeGpsBytes(), static_cast<int>(first.size() + 59));
    EXPECT_EQ(dlg->Link().Gps().QueueUsed(), 59);
    EXPECT_EQ(dlg->GpsStream().PanelLine(8), first);
}

TEST_F(ReceiveDispatchTest, GpsBytesWaitWhileTheLogWritesTheBlock)
{
    dlg->Connection().SetGpsPort(2);
    dlg->Log().SetGpsLogState(DataLog::GpsBlock::Taking);
    Feed(dlg->Link().Gps(), "$GPGLL,1*00\r\n");
    // The call still returns the 13 waiting bytes, but while the log takes its block nothing
    // leaves the ring.
    EXPECT_EQ(dlg->TakeGpsBytes(), 13);
    EXPECT_EQ(dlg->Link().Gps().QueueUsed(), 13);
    dlg->Log().SetGpsLogState(DataLog::GpsBlock::Empty);
}

TEST_F(ReceiveDispatchTest, TheGpsLogBlockWrapsAtItsEnd)
{
    dlg->Connection().SetGpsPort(2);
    // A block 5 bytes short of its end.
    dlg->Log().AppendGpsLine(std::string(100000 - 5, 'f').data(), 100000 - 5);
    const std::string line = "$GPRMC,0123456789*00\r\n";
    Feed(dlg->Link().Gps(), line);
    dlg->TakeGpsBytes();
    // The 22-byte line fills the last 5 bytes of the 100000-byte block and goes on at its start,
    // so 17 bytes are counted there.
    EXPECT_EQ(dlg->Log().GpsLogLen(), static_cast<int32_t>(line.size()) - 5);
    const std::string_view block = dlg->Log().GpsBlockStorage();
    EXPECT_EQ(std::string(block.substr(100000 - 5, 5)) + std::string(block.substr(0, line.size() - 5)),
              line);
}

TEST_F(ReceiveDispatchTest, AGpsLineOfAThousandBytesWithoutLineFeedIsDropped)
{
    dlg->Connection().SetGpsPort(2);
    // The 1000 bytes without a line feed are dropped as one run, and the sentence after them is
    // read as a line of its own.
    Feed(dlg->Link().Gps(), std::string(1000, 'w') + "$GPGLL,2*00\r\n");
    dlg->TakeGpsBytes();
    EXPECT_EQ(dlg->GpsStream().PanelLine(8), "$GPGLL,2*00\r\n");
}

TEST_F(ReceiveDispatchTest, ClearingThePanelLeavesNineEmptyLines)
{
    // A line is shown first, so the clear has something to remove.
    dlg->ShowGpsLine("$GPGLL,3*00\r\n");
    dlg->ClearGpsPanel();
    for (int32_t i = 0; i < kGpsPanelLines; ++i)
        EXPECT_EQ(dlg->GpsStream().PanelLine(i), "\n");
    EXPECT_EQ(dlg->ControlText(Id::GpsPanel), std::string(9, '\n'));
}

}  // namespace
