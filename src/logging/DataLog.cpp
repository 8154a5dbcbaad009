/*
 * Creates, writes and closes a data log file. Open finds a free numbered name and writes a header.
 * WriteRawRecord turns each received line into a record, with the waiting GPS block in front and
 * time stamps after it, and either writes the record at once or gathers it into the batch under
 * way. Every write goes through WriteNow, which switches to WriteAfterGap once a write has failed
 * and stays there until a record goes out again. Close flushes the batch, marks any lost tail and
 * syncs the file.
 */
#include "logging/DataLog.h"

#include <sys/stat.h>
#include <time.h>

#include <cerrno>
#include <cstring>

#include "logging/CalendarTime.h"
#include "logging/DiskSpace.h"
#include "logging/LogFileIo.h"
#include "logging/LogName.h"
#include "logging/RecordRules.h"
#include "logging/TimeStamp.h"
#include "platform/DataGapRecord.h"
#include "platform/ProgramNames.h"

void DataLog::MakeLogName(int32_t deviceId)
{
    // The name is fixed from the local time of this call, and the path is rebuilt from the current
    // folder, which replaces any path set with SetLogPath.
    m_LogFileName = FormatLogFileName(LocalCivilTimeNow(), deviceId);
    m_LogPath = m_DataFolder + m_LogFileName + ".log";
}

namespace {

// "/x/name.log" -> "/x/name_2.log": the name another log may take when
// `path` is taken.
std::string NumberedPath(const std::string& path, int number)
{
    const size_t slash = path.rfind('/');
    size_t dot = path.rfind('.');
    // A dot in a folder name is not an extension: "/x.d/name" becomes "/x.d/name_2".
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        dot = path.size();
    return path.substr(0, dot) + "_" + std::to_string(number) + path.substr(dot);
}

}  // namespace

int DataLog::Open()
{
    if (m_LogOpen == 1)
        return -1;
    // A stream left behind by a close that did not clear it.
    if (m_LogFile)
        SyncAndCloseLogFile(m_LogFile.release());

    // A name that is taken gets a number; the file name follows the path.
    constexpr int kMaxNumber = 999;
    const std::string wanted = m_LogPath;
    // Only a path still built from the folder and the name makes LogFileName follow the numbering;
    // a path set with SetLogPath leaves the name as it was.
    const bool named = wanted == m_DataFolder + m_LogFileName + ".log";
    const std::string baseName = m_LogFileName;
    int error = 0;
    m_LogFile.reset(CreateLogFile(m_LogPath, error));
    // Only EEXIST moves on to the next number, up to _999. Any other error ends the search at
    // once, and that error is the one reported.
    for (int number = 2; !m_LogFile && error == EEXIST && number <= kMaxNumber; ++number) {
        m_LogPath = NumberedPath(wanted, number);
        if (named)
            m_LogFileName = baseName + "_" + std::to_string(number);
        m_LogFile.reset(CreateLogFile(m_LogPath, error));
    }
    if (!m_LogFile) {
        m_OpenError = error;
        m_Reports.ReportLine(">> Can't create data log file: " + m_LogPath + ": " +
                                 std::strerror(error) + "\r\n");
        m_Reports.ReportMessage(kMessageBoxTitle, "Open data folder Error\n" + m_LogPath);
        // A failure still returns 0; callers learn of it through IsOpen or OpenError.
        return 0;
    }
    m_Reports.ReportLine(">> Open data log file: " + m_LogPath + "\r\n");
    m_LogOpen = 1;
    m_LogWriteFailed = 0;
    m_OpenError = 0;
    m_WriteError = 0;
    m_LostBytes = 0;

    // Both header stamps come from one clock reading, so the local and UTC times match.
    const WallClockReading now = ReadWallClock();
    const int32_t bias = StandardTimeBias();
    const std::string header =
        LogHeaderBlock(BuildDate(), BuildTime(), FormatTimeStampAt(TimeStampKind::Local, now, bias),
                       FormatTimeStampAt(TimeStampKind::Utc, now, bias));
    WriteBytes(header.data(), header.size());
    return 0;
}

void DataLog::Close()
{
    if (m_LogOpen == 0)
        return;
    // Gathered records go out first, so any gap record comes last.
    FlushBatch();
    // The end of the log was lost: its last record says so when it fits.
    if (m_WriteError != 0 && m_LostBytes > 0) {
        const std::string gap = DataGapRecord(m_LostBytes);
        // Written directly rather than through WriteNow, so a failure of this write neither
        // reports nor changes any state.
        WriteWholeRecord(m_LogFile.get(), gap.data(), gap.size());
    }
    m_LogActive = 0;
    m_Reports.ReportLine(">> Close data logfile: " + m_LogPath + "\r\n");
    // release hands the stream to the close call, and m_LogFile is empty afterwards whatever that
    // call returns.
    const int error = SyncAndCloseLogFile(m_LogFile.release());
    m_LogOpen = 0;
    m_WriteError = 0;
    m_LostBytes = 0;
    if (error != 0)
        ReportWriteError(error);
}

std::optional<uint64_t> DataLog::FileBytes() const
{
    struct stat st {};
    if (!m_LogFile || ::fstat(::fileno(m_LogFile.get()), &st) != 0)
        return std::nullopt;
    return static_cast<uint64_t>(st.st_size);
}

void DataLog::ReportWriteError(int error)
{
    // Reports once per failure; only Open or a successful WriteAfterGap clears the flag.
    if (m_LogWriteFailed != 0)
        return;
    m_LogWriteFailed = 1;
    m_Reports.ReportLine(">> Data log write error: " + m_LogPath + ": " + std::strerror(error) +
                             "\r\n");
}

namespace {
// A batch's age is read at every record: the coarse monotonic clock (a few
// milliseconds fine, plenty for a 50 ms limit) is read without asking the
// hardware, at a fraction of the precise clock's cost.
int64_t SteadyMs()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC_COARSE, &ts);
    return static_cast<int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}
}  // namespace

void DataLog::WriteBytes(const char* data, size_t size)
{
    // Gathered records go first, so bytes reach the file in the order they were written.
    FlushBatch();
    WriteNow(data, size);
}

void DataLog::WriteNow(const char* data, size_t size)
{
    if (!m_LogFile || size == 0)
        return;
    if (m_WriteError != 0) {
        WriteAfterGap(data, size);
        return;
    }
    const int error = WriteWholeRecord(m_LogFile.get(), data, size);
    if (error != 0) {
        m_WriteError = error;
        // The gap's count starts with this whole record; WriteAfterGap adds each further record
        // that fails.
        m_LostBytes = static_cast<int64_t>(size);
        ReportWriteError(error);
    }
}

void DataLog::WriteAfterGap(const char* data, size_t size)
{
    // The gap record and the record go in one write. m_LostBytes counts only earlier losses here,
    // not this record.
    m_Resume = DataGapRecord(m_LostBytes);
    m_Resume.append(data, size);
    const int error = WriteWholeRecord(m_LogFile.get(), m_Resume.data(), m_Resume.size());
    if (error != 0) {
        m_WriteError = error;
        m_LostBytes += static_cast<int64_t>(size);
        return;
    }
    m_Reports.ReportLine(">> Data log writing again: " + m_LogPath + "; " +
                             std::to_string(m_LostBytes) +
                             " bytes were lost, marked by a #DataGap record.\r\n");
    m_WriteError = 0;
    m_LostBytes = 0;
    m_LogWriteFailed = 0;
}

void DataLog::EndBatch()
{
    // An EndBatch without a matching BeginBatch leaves the depth at 0 and still flushes.
    if (m_BatchDepth > 0)
        --m_BatchDepth;
    if (m_BatchDepth == 0)
        FlushBatch();
}

void DataLog::FlushBatch()
{
    if (m_Batch.empty())
        return;
    WriteNow(m_Batch.data(), m_Batch.size());
    m_Batch.clear();
}

void DataLog::WriteRawRecord(const char* line, int32_t length, bool gpsConnected)
{
    if (m_LogOpen == 0 || !m_LogFile || !line || length < 0)
        return;
    const std::string_view text(line, static_cast<size_t>(length));
    const auto [pingStart, depthSentence] = MarksOfRecordLine(text);

    // Inside a batch the record is gathered straight into it; outside one it
    // is built in a buffer kept between records and goes to the system in
    // one write of its own.
    const bool batching = m_BatchDepth > 0;
    // The batch's age counts from its first record. A later record that finds the batch 50 ms old
    // makes it flush.
    if (batching && m_Batch.empty())
        m_BatchStartMs = SteadyMs();
    if (!batching)
        m_Record.clear();
    std::string& record = batching ? m_Batch : m_Record;

    if ((pingStart || depthSentence) && m_GpsLogState == GpsBlock::Waiting) {
        m_GpsLogState = GpsBlock::Taking;
        // The GPS length is clamped to 0..kGpsBlockSize before it is used as a byte count: -5
        // gives 0.
        const int32_t gpsLength = m_GpsLogLen < 0                ? 0
                                  : m_GpsLogLen > kGpsBlockSize ? kGpsBlockSize
                                                                 : m_GpsLogLen;
        record.append(m_GpsLogBlock, static_cast<size_t>(gpsLength));
        record += "\r\n\r\n";
        m_GpsLogLen = 0;
        m_GpsLogState = GpsBlock::Empty;
    }

    record.append(text);

    if (pingStart || (depthSentence && !gpsConnected)) {
        // All stamps of one record come from one clock reading.
        const WallClockReading now = ReadWallClock();
        const int32_t bias = StandardTimeBias();
        if (depthSentence && !gpsConnected)
            record += FormatTimeStampAt(TimeStampKind::Zda, now, bias);
        if (pingStart) {
            record += FormatTimeStampAt(TimeStampKind::Local, now, bias);
            record += FormatTimeStampAt(TimeStampKind::Utc, now, bias);
            if (!gpsConnected)
                record += FormatTimeStampAt(TimeStampKind::Zda, now, bias);
        }
    }

    // Outside a batch each record is a write of its own. Inside one, the batch is flushed at 256
    // KiB or 50 ms after its first record, and otherwise it waits for EndBatch.
    if (!batching)
        WriteNow(m_Record.data(), m_Record.size());
    else if (m_Batch.size() >= kBatchBytes || SteadyMs() - m_BatchStartMs >= kBatchMs)
        FlushBatch();
}

void DataLog::AppendGpsLine(const char* line, int32_t length)
{
    for (int32_t k = 0; k < length; ++k) {
        // When the index reaches kGpsBlockSize it restarts at 0, so the next bytes overwrite the
        // start of the block.
        m_GpsLogBlock[m_GpsLogLen++] = line[k];
        if (m_GpsLogLen >= kGpsBlockSize)
            m_GpsLogLen = 0;  // the oldest bytes are overwritten
    }
    m_GpsLogState = GpsBlock::Waiting;
}

void DataLog::ResetGpsBlock()
{
    m_GpsLogState = GpsBlock::Empty;
    m_GpsLogLen = 0;
}

std::string DataLog::LowDiskWarning() const
{
    if (m_LogActive == 0)
        return {};
    uint64_t freeBytes = 0;
    // A folder that cannot be examined gives no warning.
    if (!FreeBytesFor(m_DataFolder, freeBytes))
        return {};
    return LowDiskLine(m_DataFolder, freeBytes, m_LowDiskBytes);
}
