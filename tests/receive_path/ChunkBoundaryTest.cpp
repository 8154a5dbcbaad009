// One recorded stream (echosounder pings with their headers, NMEA sensor and
// depth sentences from the instrument, GPS sentences on the second channel)
// delivered to the started main window in pieces cut anywhere gives the same
// pings, header values, GPS panel text and data log as delivered whole.
//
// The stream is a list of arrivals, each on one channel. A delivery cuts the
// arrivals further; each piece goes into its ring and is handled by
// OnDataArrived until both rings are empty, so only the cut points differ
// between deliveries, never the order in which the two channels' bytes come.

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "intake/PingStore.h"
#include "logging/NmeaChecksum.h"
#include "serial/CCommPort.h"
#include "support/MainWindowFixture.h"
#include "ui/ControlTable.h"

namespace {

constexpr int32_t kFirstPing = 100;
constexpr int kNmeaPings = 3;

struct Arrival {
    bool gps;
    std::string bytes;
};

std::string Sentence(std::string body)
{
    AppendNmeaChecksum(body);
    return body + "\r\n";
}

// `pings` echosounder pings of `samples` samples, GPS sentences arriving in
// the middle of each ping's samples and sensor sentences between pings;
// then kNmeaPings depth sentences.
std::vector<Arrival> Recording(int pings, int samples)
{
    std::vector<Arrival> stream;
    for (int p = 0; p < pings; ++p) {
        std::string head = "#DeviceID 12\r\n#Range,m " + std::to_string(5 + p % 3) +
                           ".0\r\n#Temperature " + std::to_string(8 + p % 4) +
                           ".25\r\n#Pitch,deg 1.5\r\n#Roll,deg -" + std::to_string(p % 5) +
                           ".5\r\n#Threshold,% 40\r\n#NSamples " + std::to_string(samples) +
                           "\r\n##DataStart\r\n";
        std::string first, second;
        for (int j = 0; j < samples; ++j)
            (j < samples / 2 ? first : second) += std::to_string((p * 37 + j * 11) % 1024) + "\r\n";
        stream.push_back({false, head + first});
        stream.push_back({true, Sentence("$GPGGA,1234" + std::to_string(p % 10) +
                                         ".00,5530.123,N,01230.456,E,1,08,0.9,12.0,M,,,,") +
                                    Sentence("$GPRMC,1234" + std::to_string(p % 10) +
                                             ".00,A,5530.123,N,01230.456,E,3.1,92.0,,,")});
        stream.push_back({false, second + "##DataEnd\r\n"});
        stream.push_back({false, Sentence("$SDMTW," + std::to_string(9 + p % 2) + ".5,C") +
                                     Sentence("$YXXDR,A,1." + std::to_string(p % 9) +
                                              ",D,PTCH,A,-0.5,D,ROLL")});
    }
    // Then the instrument switches to NMEA depth output: each depth
    // sentence is a ping of its own.
    for (int k = 0; k < kNmeaPings; ++k) {
        stream.push_back({true, Sentence("$GPGLL,5530.12" + std::to_string(k) + ",N,01230.456,E")});
        stream.push_back({false, Sentence("$SDDPT,1" + std::to_string(k) + ".3,0.0") +
                                     Sentence("$SDMTW,7.5,C")});
    }
    // A line that ends nothing, so the last ping is not waiting behind it.
    stream.push_back({false, Sentence("$SDMTW,7.5,C")});
    return stream;
}

// What a delivery left behind.
struct Outcome {
    int32_t pings = 0;
    std::vector<int32_t> rows;
    DeviceParamsRecord params;
    std::string gpsPanel;
    std::string log;
};

class ChunkBoundaryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        dlg = &StartedMainWindow();
        // Closing a log syncs it: on a memory file system that costs nothing
        // across the thousands of deliveries below.
        const bool shm = ::access("/dev/shm", W_OK) == 0;
        logPath = (shm ? std::string("/dev/shm") : std::string(std::getenv("HOME"))) +
                  "/pelagrix-chunks-" + std::to_string(::getpid()) + ".log";
    }
    void TearDown() override
    {
        dlg->Log().Close();
        std::remove(logPath.c_str());
        dlg->Connection().SetGpsPort(0);
        dlg->Connection().SetConnected(0);
        dlg->Link().Device().ResetQueue(true);
        dlg->Link().Gps().ResetQueue(true);
    }

    // Delivers `stream` with every arrival further cut at the positions
    // `cut` returns (a position counts bytes from the stream's start).
    template <class Cuts>
    Outcome Deliver(const std::vector<Arrival>& stream, int pings, Cuts&& cut)
    {
        Reset(pings);
        size_t at = 0;
        for (const Arrival& arrival : stream) {
            size_t done = 0;
            while (done < arrival.bytes.size()) {
                const size_t end = std::min(arrival.bytes.size(), cut(at + done) - at);
                Handle(arrival.gps ? dlg->Link().Gps() : dlg->Link().Device(),
                       arrival.bytes.substr(done, end - done));
                done = end;
            }
            at += arrival.bytes.size();
        }
        dlg->Log().Close();

        Outcome out;
        out.pings = dlg->Intake().LastPing() - kFirstPing;
        for (int p = 0; p < pings + kNmeaPings; ++p)
            out.rows.insert(out.rows.end(), dlg->Pings().Rows()[kFirstPing + p],
                            dlg->Pings().Rows()[kFirstPing + p] + kPingHistorySlots);
        out.params = dlg->Intake().Params();
        out.gpsPanel = dlg->ControlText(Id::GpsPanel);
        out.log = WithoutClockReadings(ReadFile(logPath));
        return out;
    }

    Outcome Whole(const std::vector<Arrival>& stream, int pings)
    {
        return Deliver(stream, pings, [](size_t) { return SIZE_MAX; });
    }

    static void ExpectSame(const Outcome& got, const Outcome& whole, const std::string& how)
    {
        ASSERT_EQ(got.pings, whole.pings) << how;
        ASSERT_TRUE(got.rows == whole.rows) << "ping samples differ, " << how;
        ASSERT_EQ(std::memcmp(&got.params, &whole.params, sizeof got.params), 0)
            << "header values differ, " << how;
        ASSERT_EQ(got.gpsPanel, whole.gpsPanel) << how;
        ASSERT_EQ(got.log, whole.log) << how;
    }

    CVessaDlg* dlg = nullptr;
    std::string logPath;

private:
    void Reset(int pings)
    {
        dlg->Link().Device().ResetQueue(true);
        dlg->Link().Gps().ResetQueue(true);
        dlg->Intake().ResetStream();
        dlg->Intake().ClearLine();
        dlg->Intake().DbtSeen() = 0;
        dlg->GpsStream().ResetLine();
        dlg->Log().ResetGpsBlock();
        dlg->Connection().SetGpsPort(2);
        dlg->Intake().Params() = {};
        dlg->Intake().SetLastPing(kFirstPing);
        for (int p = 0; p < pings + kNmeaPings; ++p)
            std::fill(dlg->Pings().Rows()[kFirstPing + p], dlg->Pings().Rows()[kFirstPing + p] + kPingHistorySlots, 0);
        dlg->ClearGpsPanel();
        dlg->Connection().SetConnected(1);
        dlg->Log().SetLogPath(logPath);
        ASSERT_EQ(dlg->Log().Open(), 0);
        dlg->Log().SetActive(true);
    }

    void Handle(CCommPort& channel, const std::string& bytes)
    {
        ASSERT_TRUE(channel.StoreChunk(reinterpret_cast<const unsigned char*>(bytes.data()),
                                       static_cast<int32_t>(bytes.size())));
        // Each notification takes at least one line or what is left of one.
        for (int guard = 0; dlg->Link().Device().QueueUsed() + dlg->Link().Gps().QueueUsed() > 0; ++guard) {
            ASSERT_LT(guard, 100000);
            dlg->OnDataArrived(0);
        }
    }

    static std::string ReadFile(const std::string& path)
    {
        std::string text;
        if (std::FILE* f = std::fopen(path.c_str(), "rb")) {
            char buf[65536];
            for (size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;)
                text.append(buf, n);
            std::fclose(f);
        }
        return text;
    }

    // The time stamp lines carry the clock: only their kind is compared.
    static std::string WithoutClockReadings(const std::string& log)
    {
        std::string out;
        for (size_t at = 0; at < log.size();) {
            const size_t lf = log.find('\n', at);
            const size_t end = lf == std::string::npos ? log.size() : lf + 1;
            const std::string line = log.substr(at, end - at);
            if (line.starts_with("#TimeLocal  ") || line.starts_with("#TimeUTC    ") ||
                line.starts_with("$GPZDA,"))
                out += line.substr(0, line.find(' ')) + " <clock>\n";
            else
                out += line;
            at = end;
        }
        return out;
    }
};

TEST_F(ChunkBoundaryTest, EverySplitOfTheFirstKilobytesGivesTheWholeResult)
{
    constexpr int kPings = 3;
    const std::vector<Arrival> stream = Recording(kPings, 120);
    const Outcome whole = Whole(stream, kPings);
    ASSERT_EQ(whole.pings, kPings + kNmeaPings);
    ASSERT_NE(whole.gpsPanel.find("$GPRMC"), std::string::npos);
    ASSERT_NE(whole.log.find("$GPGGA"), std::string::npos) << "the GPS block reached the log";

    size_t total = 0;
    for (const Arrival& a : stream)
        total += a.bytes.size();
    const size_t splits = std::min<size_t>(total - 1, 2500);
    for (size_t split = 1; split <= splits; ++split) {
        const Outcome got =
            Deliver(stream, kPings, [split](size_t at) { return at < split ? split : SIZE_MAX; });
        ExpectSame(got, whole, "split at byte " + std::to_string(split));
        if (HasFatalFailure())
            return;
    }
}

TEST_F(ChunkBoundaryTest, RandomChunkSizesGiveTheWholeResult)
{
    constexpr int kPings = 12;
    const std::vector<Arrival> stream = Recording(kPings, 400);
    const Outcome whole = Whole(stream, kPings);
    ASSERT_EQ(whole.pings, kPings + kNmeaPings);
    for (unsigned seed : {1u, 2u, 3u, 4u}) {
        std::mt19937 random(seed);
        std::uniform_int_distribution<size_t> size(1, seed % 2 ? 64 : 700);
        const Outcome got = Deliver(stream, kPings, [&](size_t at) { return at + size(random); });
        ExpectSame(got, whole, "seed " + std::to_string(seed));
    }
}

}  // namespace
