// Every writer of the echogram store marks the rows it changed: the display
// keeps each row's column between redraws and computes again only marked
// rows, so a writer that forgets leaves an old ping on the screen.

#include <QImage>

#include <functional>

#include "IntakeFixture.h"
#include "display/EchogramColumnCache.h"
#include "ui/ControlTable.h"

namespace {

struct StoreSnapshot {
    std::vector<int32_t> amplitudes;
    std::vector<uint64_t> versions;
};

StoreSnapshot TakeSnapshot(const PingStore& store)
{
    StoreSnapshot snapshot;
    snapshot.amplitudes.assign(&store.Rows()[0][0], &store.Rows()[0][0] + kPingRowsInUse * kPingHistorySlots);
    snapshot.versions.assign(store.RowVersions(), store.RowVersions() + kPingRowsInUse);
    return snapshot;
}

// Rows whose slots differ from `before`, and those of them whose version
// did not change.
std::pair<std::vector<int>, std::vector<int>> ChangedAndUnmarked(const PingStore& store,
                                                                 const StoreSnapshot& before)
{
    std::pair<std::vector<int>, std::vector<int>> rows;
    for (int r = 0; r < kPingRowsInUse; ++r) {
        const int32_t* old = before.amplitudes.data() + static_cast<size_t>(r) * kPingHistorySlots;
        if (std::equal(old, old + kPingHistorySlots, store.Rows()[r]))
            continue;
        rows.first.push_back(r);
        if (store.RowVersions()[r] == before.versions[r])
            rows.second.push_back(r);
    }
    return rows;
}

}  // namespace

TEST_F(IntakeTest, EveryWriterMarksTheRowsItChangesAndTheRedrawShowsThem)
{
    const auto echosounderPing = [this] {
        dlg.Intake().Params().OutputMode = 2;
        FeedAll({"#Threshold,% 50", "#Range,m 10", "##DataStart", "5", "700", "300", "##DataEnd"});
    };
    const struct {
        const char* writer;
        std::function<void()> act;
    } cases[] = {
        {"echosounder ping", echosounderPing},
        {"generator marker",
         [&] {
             dlg.Generator().SetMode(1);
             echosounderPing();
         }},
        {"synthetic ping",
         [&] {
             dlg.Generator().SetMode(2);
             echosounderPing();
         }},
        {"NMEA altimeter", [this] { Feed("$SDDBT,16.4,f,5.0,M,2.7,F*3A\r\n"); }},
        {"simple altimeter",
         [this] {
             dlg.Intake().Params().OutputMode = 1;
             Feed("12.5\r\n");
         }},
        {"Test button", [this] { dlg.OnTest(); }},
    };
    dlg.SetControlText(Id::DisplayRange, "Auto Range");
    dlg.SetControlText(Id::DataOutput, "Mean Amplitude");
    for (const auto& c : cases) {
        ResetIntakeState(dlg);
        dlg.Connection().SetConnected(1);
        dlg.Intake().Params().Range_mm = 10000;
        dlg.Intake().Params().NSamples = 1000;
        FillRow(dlg.Intake().LastPing(), 9);
        dlg.RenderEchogram();  // every shown column kept
        const StoreSnapshot before = TakeSnapshot(dlg.Pings());

        c.act();

        const auto [changed, unmarked] = ChangedAndUnmarked(dlg.Pings(), before);
        EXPECT_FALSE(changed.empty()) << c.writer;
        EXPECT_TRUE(unmarked.empty()) << c.writer << ": row " << unmarked.front() << " unmarked";

        // The redraw from the kept columns equals one from nothing kept.
        dlg.RenderEchogram();
        const QImage kept = dlg.Echogram().Layer(0).copy();
        dlg.Echogram().ForgetColumns();
        dlg.RenderEchogram();
        EXPECT_TRUE(kept == dlg.Echogram().Layer(0)) << c.writer;
    }
    dlg.SetControlText(Id::DataOutput, "Max  Amplitude");
}

// A ping's row starts empty: nothing any earlier writer left in the row shows
// below the new ping's samples, however the writer marked the row.
TEST_F(IntakeTest, APingsRowHoldsNothingOfWhatTheRowHeldBefore)
{
    constexpr int32_t kPing = 1234;
    const auto echosounderPing = [this](int samples) {
        dlg.Intake().Params().OutputMode = 2;
        std::vector<std::string> lines = {"#Threshold,% 50", "#Range,m 10", "##DataStart"};
        for (int k = 0; k < samples; ++k)
            lines.push_back(std::to_string(100 + k % 800));
        lines.push_back("##DataEnd");
        for (const std::string& line : lines)
            Feed(line + "\r\n");
    };
    const struct {
        const char* writer;
        std::function<void()> act;
    } cases[] = {
        {"a longer ping", [&] { echosounderPing(4000); }},
        {"a synthetic ping",
         [&] {
             dlg.Generator().SetMode(2);
             echosounderPing(3);
             dlg.Generator().SetMode(0);
         }},
        {"NMEA altimeter", [this] { Feed("$SDDBT,16.4,f,5.0,M,2.7,F*3A\r\n"); }},
        {"simple altimeter",
         [this] {
             dlg.Intake().Params().OutputMode = 1;
             Feed("12.5\r\n");
         }},
        // The pattern over every row; the synthetic ping goes to the next row.
        {"Test button",
         [this] {
             dlg.Intake().SetLastPing(kPing + 1);
             dlg.OnTest();
         }},
    };
    for (const auto& c : cases) {
        ResetIntakeState(dlg);
        dlg.Pings().ClearAllRows();  // nothing an earlier case marked
        dlg.Connection().SetConnected(1);
        dlg.Intake().SetLastPing(kPing);
        c.act();
        ASSERT_TRUE(std::any_of(Row(kPing) + 4, Row(kPing) + kPingHistorySlots,
                                [](int32_t v) { return v != 0; }))
            << c.writer << " left the row empty: the case shows nothing";

        // The same row again, a ping after the store went round once.
        ResetIntakeState(dlg);
        dlg.Connection().SetConnected(1);
        dlg.Intake().SetLastPing(kPing + kPingRowsInUse);
        echosounderPing(3);
        // Slot 0 holds the "##DataStart" line's own reading (0).
        EXPECT_EQ(Slots(kPing, 0, 4), (std::vector<int32_t>{0, 100, 101, 102})) << c.writer;
        const int32_t* rest = std::find_if(Row(kPing) + 4, Row(kPing) + kPingHistorySlots,
                                           [](int32_t v) { return v != 0; });
        EXPECT_EQ(rest, Row(kPing) + kPingHistorySlots)
            << c.writer << ": slot " << (rest - Row(kPing)) << " holds " << *rest;
    }
}
