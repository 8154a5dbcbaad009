#include "export/LogReader.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <string_view>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "export/LogEvidence.h"
#include "intake/DataGap.h"
#include "intake/HeaderFields.h"
#include "intake/LineSteps.h"
#include "intake/PingRows.h"
#include "intake/PingStream.h"
#include "intake/LineBytes.h"
#include "platform/FileHandle.h"
#include "platform/TextSearch.h"

namespace {

constexpr int32_t kLineCapacity = kLineLimit;
constexpr size_t kChunkBytes = 1 << 20;
constexpr int64_t kHeaderBlockLines = 6;


std::string Describe(int error)
{
    return std::strerror(error);
}

class Reader {
public:
    Reader(const ReaderOptions& options, const ReaderCallbacks& callbacks)
        : m_Options(options), m_Callbacks(callbacks), m_Row(new int32_t[kPingHistorySlots]())
    {
        if (options.simpleAltimeter)
            m_Params.OutputMode = 1;
        m_Samples.reserve(kPingHistorySlots);
    }

    ReadSummary Run(const std::string& path);

private:
    void Problem(int64_t offset, const std::string& text)
    {
        if (m_Callbacks.problem)
            m_Callbacks.problem(offset, text);
    }
    // A line without "$" or "#" changes no header field, stamp or stream
    // state; only its ping rules apply.
    void Line(const ScannedLine& scanned, int64_t offset);
    void Route(std::string_view line, int64_t offset, bool hash, LineRoute route);
    // A complete line of `length` bytes (LF included) as the processor takes
    // it: at most 999 bytes, up to its first NUL.
    void TakeLine(const char* text, size_t length, int64_t offset)
    {
        const size_t n = std::min(length, static_cast<size_t>(kLineCapacity - 1));
        Line(ScanLine(text, n), offset);
    }
    void GpsSentence(std::string_view line, int64_t offset);
    void RecordStamps(std::string_view line);
    void Emit(PingKind kind, int64_t offset);
    // A "#DataGap" record: the ping under way lost bytes and is dropped.
    void DataGap(int64_t bytes, int64_t offset);
    // The echosounder ping just completed, handed on unless the log began
    // inside it.
    void EndEchoPing(int64_t offset);
    void Counted(int64_t count, int64_t offset, const std::string& text)
    {
        if (count <= m_Options.problemLimit)
            Problem(offset, text);
    }
    // An NMEA altimeter ping waits for the next line: the data log puts the
    // ping's ZDA time stamp right after its DPT sentence.
    void EmitPending(std::string_view nextLine);

    const ReaderOptions& m_Options;
    const ReaderCallbacks& m_Callbacks;
    ReadSummary m_Summary;
    DeviceParamsRecord m_Params;
    int32_t m_DbtSeen = 0;
    EchoStreamState m_Echo;
    std::unique_ptr<int32_t[]> m_Row;
    std::vector<int32_t> m_Samples;
    int64_t m_ReceivedSamples = 0;  // of the current echosounder ping, kept or not
    LogEvidence m_Evidence;
    int64_t m_RowStart = -1;
    // The sample count the header gave for the ping under way; -1 while the
    // log has given none.
    int64_t m_ExpectedSamples = -1;
    bool m_SampleCountKnown = false;
    bool m_RecordOpen = false;      // a "#DeviceID" line began a ping record not yet ended
    bool m_PingNumberRead = false;  // that record's "#Ping" line was read
    // No "#DeviceID" line and no echosounder ping end yet: a ping ending now
    // may have begun before the log did.
    bool m_AtLogStart = true;
    GapResume m_Resume;             // passes over a cut ping's remains
    int32_t m_RowDirty = 0;  // slots from 0 on that may not be 0
    std::optional<RecordTime> m_Local;
    std::optional<RecordTime> m_Utc;
    bool m_AwaitLocal = true;
    bool m_AwaitUtc = true;
    bool m_Stamped = false;  // a UTC stamp was read since the last ping was handed on
    bool m_InHeaderBlock = true;
    bool m_Pending = false;
    int64_t m_PendingOffset = 0;
};

void Reader::EmitPending(std::string_view nextLine)
{
    if (!m_Pending)
        return;
    m_Pending = false;
    if (nextLine.find("ZDA") != std::string_view::npos &&
        CheckNmeaSentence(nextLine) != NmeaCheck::Bad) {
        if (const std::optional<ZdaStamp> zda = DecodeZda(nextLine)) {
            m_Utc = zda->utc;
            m_Local = Shifted(zda->utc, zda->zoneMinutes * 60);
            m_Stamped = true;
        }
    }
    Emit(PingKind::NmeaAltimeter, m_PendingOffset);
}

void Reader::GpsSentence(std::string_view line, int64_t offset)
{
    if (CheckNmeaSentence(line) == NmeaCheck::Bad) {
        if (++m_Summary.badChecksums <= m_Options.problemLimit)
            Problem(offset, "GPS sentence with a bad checksum skipped");
        return;
    }
    if (const std::optional<GpsFix> fix = DecodeGpsFix(line)) {
        if (m_Callbacks.fix)
            m_Callbacks.fix(*fix, m_Utc);
    }
}

// The stamps written right after a ping's "#DeviceID" line (or at the top
// of the file) are the record's time; later stamps of the same ping, such as
// the instrument's own clock, do not replace them.
void Reader::RecordStamps(std::string_view line)
{
    if (Contains(line, "#DeviceID")) {
        m_AwaitLocal = true;
        m_AwaitUtc = true;
    }
    if (m_AwaitLocal && Contains(line, "#TimeLocal")) {
        m_Local = ParseRecordTime(m_Params.TimeLocal);
        m_AwaitLocal = false;
    }
    if (m_AwaitUtc && Contains(line, "#TimeUTC")) {
        m_Utc = ParseRecordTime(m_Params.TimeUTC);
        m_AwaitUtc = false;
        // The header block's stamp is the time the log was opened, no ping's.
        m_Stamped = !m_InHeaderBlock;
    }
}

void Reader::Emit(PingKind kind, int64_t offset)
{
    ExportPing ping;
    ping.kind = kind;
    ping.sequence = ++m_Summary.pings;
    ping.params = &m_Params;
    ping.local = m_Local;
    ping.utc = m_Utc;
    ping.stamped = m_Stamped && m_Utc;
    m_Stamped = false;
    ping.samples = m_Samples.data();
    ping.sampleCount = static_cast<int32_t>(m_Samples.size());
    ping.receivedSamples = kind == PingKind::Echosounder ? m_ReceivedSamples : 0;
    ping.row = m_Row.get();
    ping.rowScale = kind == PingKind::Echosounder
                        ? EchoRowScale(m_Params, m_RowDirty)
                        : AltimeterRowScale(m_Params.Range_mm, m_Params.NSamples);
    ping.offset = offset;
    if (m_Callbacks.ping)
        m_Callbacks.ping(ping);
}

void Reader::DataGap(int64_t bytes, int64_t offset)
{
    ++m_Summary.dataGaps;
    // The ping under way: from its record's "#DeviceID" line (or, in a log
    // without them, from its "#Range" line) to its "##DataEnd". As in
    // playback the stream starts over; what is left of the record after the
    // gap is dropped with it, as its header may have lost lines.
    const bool underWay = m_RecordOpen || m_Echo.pingState == PingPhase::Header ||
                          m_Echo.pingState == PingPhase::Samples;
    // While an earlier gap's wait lasts, the record under way was counted.
    if (underWay && !m_Resume.Awaiting()) {
        const std::string which = m_PingNumberRead
                                      ? "ping " + std::to_string(m_Params.Ping)
                                      : "the ping after ping " + std::to_string(m_Params.Ping);
        Counted(++m_Summary.gapPings, offset,
                which + " cut by a data gap (" + std::to_string(bytes) +
                    " bytes discarded while recording); not exported");
    }
    m_Echo.pingState = PingPhase::Idle;
    m_Echo.headerState = HeaderPhase::None;
    m_Echo.samplesInRow = 0;
    m_Resume.Start();
}

void Reader::EndEchoPing(int64_t offset)
{
    m_Echo.pingState = PingPhase::Idle;
    m_RecordOpen = false;
    const bool atLogStart = m_AtLogStart;
    m_AtLogStart = false;
    // Recording that began inside a ping leaves its tail at the top of the
    // log: from a "#Range" line on, with neither the ping's "#DeviceID" nor
    // its "#Ping" line. Read as a ping it would be a row under number 0 at
    // the log's opening time.
    if (atLogStart && !m_PingNumberRead) {
        Problem(m_RowStart, "the log began inside this ping (no \"#DeviceID\" or \"#Ping\" "
                            "line before it); not exported");
        return;
    }
    // The stream keeps "##DataStart" in slot 0 and the samples from slot 1, so
    // an instrument may send "#NSamples" - 1 sample lines for a whole ping.
    // Any other count is still a ping: it is handed on with the samples it
    // carried, and the log's first such ping is named.
    if (m_ExpectedSamples >= 0 && m_ReceivedSamples != m_ExpectedSamples &&
        m_ReceivedSamples != m_ExpectedSamples - 1) {
        if (++m_Summary.sampleCountPings == 1)
            Problem(m_RowStart, "ping " + std::to_string(m_Params.Ping) + " has " +
                                    std::to_string(m_ReceivedSamples) +
                                    " samples, its header says " +
                                    std::to_string(m_ExpectedSamples) +
                                    "; exported with its " + std::to_string(m_ReceivedSamples) +
                                    " (later pings like it are counted, not named)");
    }
    Emit(PingKind::Echosounder, offset);
}

void Reader::Line(const ScannedLine& scanned, int64_t offset)
{
    const std::string_view line = scanned.text;
    const bool marked = scanned.Marked();
    ++m_Summary.lines;
    m_Evidence.Line(line, m_Summary.lines);
    if (m_Pending)
        EmitPending(line);
    // The steps the live program takes with the line, from the same rule.
    const LineSteps steps = TakeLineSteps(line, marked, {m_Params, m_DbtSeen, m_Resume});
    if (steps.gapRecord) {
        ++m_Summary.recognisedLines;
        DataGap(*steps.gapRecord, offset);
        return;
    }
    // After a gap the remains of the ping it cut are passed over up to the
    // next ping start.
    if (steps.passedOver)
        return;
    if (!marked && !m_InHeaderBlock) {
        Route(line, offset, false, steps.route);
        return;
    }
    const HeaderLineKind kind = steps.header;
    const bool hash = scanned.hash;
    if (kind != HeaderLineKind::Unrecognised || (hash && Contains(line, "#Time")))
        ++m_Summary.recognisedLines;
    if (kind == HeaderLineKind::Taken && Contains(line, "#NSamples"))
        m_SampleCountKnown = true;
    if (hash && Contains(line, "#DeviceID")) {
        m_Resume.NotePingStartLine();
        m_RecordOpen = true;
        m_PingNumberRead = false;
        m_AtLogStart = false;
    }
    if (kind == HeaderLineKind::Taken && Contains(line, "#Ping"))
        m_PingNumberRead = true;
    if (kind == HeaderLineKind::GpsSentence)
        GpsSentence(line, offset);
    if (hash)
        RecordStamps(line);

    // The header block the program writes at the top of a log (rule lines,
    // program line, empty line, time stamps) holds no ping, also where plain
    // lines would be simple altimeter readings.
    if (m_Summary.lines == 1 && line.substr(0, 5) != "-----")
        m_InHeaderBlock = false;  // no header block: a cut or foreign file
    if (m_InHeaderBlock) {
        if (m_Summary.lines >= kHeaderBlockLines || (hash && Contains(line, "#TimeUTC")))
            m_InHeaderBlock = false;
        return;
    }
    Route(line, offset, hash, steps.route);
}

void Reader::Route(std::string_view line, int64_t offset, bool hash, LineRoute route)
{
    int32_t* row = m_Row.get();
    DeviceParamsRecord& p = m_Params;
    switch (route) {
    case LineRoute::NmeaAltimeterPing:
        p.Range_mm = SanitisedRange(p.Range_mm);
        WriteNmeaAltimeterRow(row, AltimeterSlot(p.Altitude_mm, p.Range_mm, p.NSamples,
                                                 kNmeaSlotLimit));
        p.Ping = NextPingCount(p.Ping);
        m_Samples.clear();
        m_ReceivedSamples = 0;
        m_RowDirty = kPingHistorySlots;
        m_Pending = true;
        m_PendingOffset = offset;
        break;
    case LineRoute::SimpleAltimeterPing:
        // A plain line that is no number is no reading (text, or bytes that
        // are no data at all); the program would show it as 0 m.
        if (!IsAltitudeReading(line))
            break;
        p.Altitude_mm = static_cast<float>(SimpleAltimeterMetres(line) * 1000.0);
        std::fill(row, row + kPingHistorySlots, 0);
        p.Range_mm = SanitisedRange(p.Range_mm);
        WriteSimpleAltimeterMarker(
            row, AltimeterSlot(p.Altitude_mm, p.Range_mm, p.NSamples, kSimpleSlotLimit));
        p.Ping = NextPingCount(p.Ping);
        m_Samples.clear();
        m_ReceivedSamples = 0;
        m_RowDirty = kPingHistorySlots;
        Emit(PingKind::SimpleAltimeter, offset);
        break;
    case LineRoute::Echosounder: {
        const EchoMarkers marks = hash ? StepEchoStream(line, m_Echo) : EchoMarkers{};
        if (marks.rowStarted) {
            // Each exported ping starts from an empty row: slots it does not
            // fill show no echo rather than an older ping.
            std::fill(row, row + m_RowDirty, 0);
            m_RowDirty = 0;
            m_Samples.clear();
            m_ReceivedSamples = 0;
            m_RowStart = offset;
            m_ExpectedSamples = m_SampleCountKnown ? p.NSamples : -1;
        }
        if (StoresSample(m_Echo)) {
            const int32_t v = SampleValue(line);
            m_Echo.samplesInRow = StoreSample(row, m_Echo.samplesInRow, v, p.Range_mm);
            m_RowDirty = std::max(m_RowDirty, m_Echo.samplesInRow);
            if (!marks.rowStarted)
                ++m_ReceivedSamples;
            if (m_Options.keepSamples && !marks.rowStarted && m_Samples.size() < static_cast<size_t>(kPingHistorySlots))
                m_Samples.push_back(v);
        }
        if (m_Echo.pingState == PingPhase::Complete)
            EndEchoPing(offset);
        break;
    }
    case LineRoute::None:
        break;
    }
}

ReadSummary Reader::Run(const std::string& path)
{
    const Descriptor in{::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC)};
    if (in.fd < 0) {
        m_Summary.error = Describe(errno);
        return m_Summary;
    }
    struct stat st {};
    if (::fstat(in.fd, &st) != 0) {
        m_Summary.error = Describe(errno);
        return m_Summary;
    }
    if (S_ISDIR(st.st_mode)) {
        m_Summary.error = "is a directory";
        return m_Summary;
    }
    if (!S_ISREG(st.st_mode)) {
        m_Summary.error = "not a regular file";
        return m_Summary;
    }
    const int flags = ::fcntl(in.fd, F_GETFL);
    if (flags != -1)
        ::fcntl(in.fd, F_SETFL, flags & ~O_NONBLOCK);
    m_Summary.opened = true;
    const int64_t total = static_cast<int64_t>(st.st_size);

    std::unique_ptr<char[]> chunk(new char[kChunkBytes]);
    char buf[kLineCapacity];
    int32_t len = 0;
    int64_t lineStart = 0;
    bool longLine = false;
    int64_t offset = 0;
    for (;;) {
        const ssize_t got = ::read(in.fd, chunk.get(), kChunkBytes);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            m_Summary.error = "read error at byte " + std::to_string(offset) + ": " + Describe(errno);
            break;
        }
        if (got == 0)
            break;
        const char* data = chunk.get();
        const size_t size = static_cast<size_t>(got);
        size_t i = 0;
        while (i < size) {
            // A whole line of at most kLineCapacity bytes inside the chunk is
            // what the byte rule below would gather: it is taken in place.
            if (len == 0 && !longLine) {
                const void* lf = std::memchr(data + i, '\n', std::min(size - i, size_t{kLineCapacity}));
                if (lf) {
                    const size_t length = static_cast<size_t>(static_cast<const char*>(lf) - (data + i)) + 1;
                    TakeLine(data + i, length, lineStart);
                    i += length;
                    offset += static_cast<int64_t>(length);
                    lineStart = offset;
                    continue;
                }
            }
            // Otherwise byte by byte, by the playback's line rule.
            const char ch = data[i++];
            ++offset;
            StoreLineByte(buf, kLineCapacity, len, ch);
            if (FinishLineByte(buf, kLineCapacity, len, ch)) {
                TakeLine(buf, static_cast<size_t>(len), lineStart);
                len = 0;
                lineStart = offset;
                longLine = false;
            } else if (len == 0 && !longLine) {
                // Restarted without a line feed: only the line's last piece
                // reaches the processor, as in playback.
                longLine = true;
                if (++m_Summary.longLines <= m_Options.problemLimit)
                    Problem(lineStart, "line longer than 999 bytes; only its last part is read");
            }
        }
        m_Summary.bytes = offset;
        if (m_Callbacks.progress && !m_Callbacks.progress(offset, total)) {
            m_Summary.cancelled = true;
            return m_Summary;
        }
    }
    m_Summary.bytes = offset;
    m_Summary.evidence = m_Evidence.Found();
    EmitPending({});
    if (len > 0)
        Problem(lineStart, "last line has no line feed; ignored");
    if (m_Echo.pingState == PingPhase::Samples) {
        m_Summary.truncatedPing = true;
        Problem(m_RowStart, "last ping is incomplete (no ##DataEnd); not exported");
    }
    if (m_Summary.badChecksums > m_Options.problemLimit)
        Problem(-1, std::to_string(m_Summary.badChecksums) + " GPS sentences with a bad checksum skipped in all");
    if (m_Summary.longLines > m_Options.problemLimit)
        Problem(-1, std::to_string(m_Summary.longLines) + " over-long lines in all");
    if (m_Summary.gapPings > m_Options.problemLimit)
        Problem(-1, std::to_string(m_Summary.gapPings) + " pings cut by data gaps in all");
    return m_Summary;
}

}  // namespace

ReadSummary ReadDataLog(const std::string& path, const ReaderOptions& options,
                        const ReaderCallbacks& callbacks)
{
    Reader reader(options, callbacks);
    return reader.Run(path);
}

bool LooksLikeSimpleAltimeter(const std::string& path)
{
    const Descriptor in{::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC)};
    struct stat st {};
    if (in.fd < 0 || ::fstat(in.fd, &st) != 0 || !S_ISREG(st.st_mode))
        return false;
    std::string head(size_t{64} * 1024, '\0');
    const ssize_t got = ::read(in.fd, head.data(), head.size());
    if (got <= 0)
        return false;
    head.resize(static_cast<size_t>(got));
    if (Contains(head, "#Range") || Contains(head, "##DataStart") || Contains(head, "DBT") ||
        Contains(head, "DPT"))
        return false;
    // Plain lines holding a number, as the simple altimeter sends them.
    int numbers = 0;
    size_t start = 0;
    while (start < head.size()) {
        const size_t end = head.find('\n', start);
        if (end == std::string::npos)
            break;
        const std::string_view line(head.data() + start, end - start);
        const size_t first = line.find_first_not_of(" \t");
        if (first != std::string_view::npos && line.find_first_of("$#") == std::string_view::npos &&
            ((line[first] >= '0' && line[first] <= '9') || line[first] == '-' || line[first] == '.'))
            ++numbers;
        start = end + 1;
    }
    return numbers >= 3;
}
