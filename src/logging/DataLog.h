#pragma once
// The data log of a connection: its folder and name, the open file, the
// instrument's lines with their time stamps, and the block of GPS sentences
// received since the last stamped record, written in front of the next one.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/OperatorReport.h"
#include "platform/FileHandle.h"

class DataLog {
public:
    // The size of the GPS block: older sentences are overwritten beyond it.
    static constexpr int32_t kGpsBlockSize = 100000;

    explicit DataLog(OperatorReport& reports) : m_Reports(reports) {}
    DataLog(const DataLog&) = delete;
    DataLog& operator=(const DataLog&) = delete;

    // The folder the next log goes into, with its trailing separator.
    const std::string& DataFolder() const { return m_DataFolder; }
    void SetDataFolder(std::string folder) { m_DataFolder = std::move(folder); }

    // Names the next data log from the local time, the data folder and the
    // device ID (also after every use of the folder chooser).
    void MakeLogName(int32_t deviceId);
    const std::string& LogFileName() const { return m_LogFileName; }
    const std::string& LogPath() const { return m_LogPath; }
    // Another path for the next Open (a log that continues elsewhere).
    void SetLogPath(std::string path) { m_LogPath = std::move(path); }

    // Creates LogPath and writes its header: 0 (a failure is reported, the
    // log stays closed), -1 when a log is already open. A name another
    // writer holds (a second program's log of the same second) or a link has
    // is not written: the log takes the name with "_2", "_3", ... before its
    // extension.
    int Open();
    // The errno of the last Open that failed; 0 after one that succeeded.
    int OpenError() const { return m_OpenError; }
    // A connect that asks for no log forgets the failure of the one before.
    void ForgetOpenError() { m_OpenError = 0; }
    // Syncs and closes the open log; a close error is reported once.
    void Close();
    bool IsOpen() const { return m_LogOpen == 1; }
    std::FILE* File() const { return m_LogFile.get(); }

    // Whether the session's lines are logged: set once the log of a connect
    // is open, cleared when it closes or a connect starts.
    bool IsActive() const { return m_LogActive != 0; }
    void SetActive(bool active) { m_LogActive = active ? 1 : 0; }

    // Writes bytes to the open log (after the records of a batch under way);
    // a failure is reported once per gap (see below).
    void WriteBytes(const char* data, size_t size);

    // A write the system refused (a full disk, a file size limit) starts a
    // gap: the records that follow are tried as they come, each with a
    // "#DataGap N bytes discarded" record of all bytes lost since in front
    // of it, in one write, so the log never splices the records before and
    // after the gap without the mark every reader ends a ping at. The first
    // record that goes out closes the gap (one console line).
    // The errno of the write failure while records are being lost, 0 while
    // the log takes them.
    int WriteError() const { return m_WriteError; }
    // The bytes lost since the gap began.
    int64_t LostBytes() const { return m_LostBytes; }
    // The open log's size on the disk; nothing when no log is open or it
    // cannot be examined.
    std::optional<uint64_t> FileBytes() const;

    // Records written while a batch is open are gathered and go to the
    // system in one write when the outermost batch closes, when they span
    // more than kBatchMs or kBatchBytes, and before anything else is written
    // or the log closes. A program killed at any moment loses at most the
    // records of the batch under way; a failed write is cut back to the end
    // of the last whole batch. Batches nest.
    static constexpr int64_t kBatchMs = 50;
    static constexpr size_t kBatchBytes = 256 * 1024;
    void BeginBatch() { ++m_BatchDepth; }
    void EndBatch();
    // Opens a batch for its lifetime.
    class Batch {
    public:
        explicit Batch(DataLog& log) : m_Log(log) { m_Log.BeginBatch(); }
        ~Batch() { m_Log.EndBatch(); }
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;

    private:
        DataLog& m_Log;
    };
    // One received line as its record: the waiting GPS block in front of a
    // ping start or depth sentence, the line, and its time stamps (a ZDA
    // stamp of the computer's clock when no GPS receiver is connected).
    void WriteRawRecord(const char* line, int32_t length, bool gpsConnected);

    // The GPS block: each received sentence is appended (the oldest bytes
    // overwritten past kGpsBlockSize) and waits for the next stamped record.
    void AppendGpsLine(const char* line, int32_t length);
    void ResetGpsBlock();
    // Where the block stands: empty, sentences waiting, or a record taking
    // them (the GPS ring is then left as it is).
    enum class GpsBlock { Empty, Waiting, Taking };
    GpsBlock GpsLogState() const { return m_GpsLogState; }
    void SetGpsLogState(GpsBlock state) { m_GpsLogState = state; }
    int32_t GpsLogLen() const { return m_GpsLogLen; }
    // The block's whole storage, kGpsBlockSize bytes.
    std::string_view GpsBlockStorage() const { return {m_GpsLogBlock, sizeof m_GpsLogBlock}; }

    // The console line warning that the data folder's file system has less
    // than the low-disk threshold free; empty when it has enough (or when no
    // log is active).
    std::string LowDiskWarning() const;
    uint64_t LowDiskBytes() const { return m_LowDiskBytes; }
    void SetLowDiskBytes(uint64_t bytes) { m_LowDiskBytes = bytes; }

private:
    void ReportWriteError(int error);
    void WriteNow(const char* data, size_t size);
    // The same while records are being lost: with the gap record in front.
    void WriteAfterGap(const char* data, size_t size);
    void FlushBatch();

    OperatorReport& m_Reports;
    std::string m_DataFolder;
    std::string m_LogFileName;
    std::string m_LogPath;
    FileHandle m_LogFile;
    int32_t m_LogOpen = 0;
    int32_t m_LogActive = 0;
    // 1 once a write failure of the current data log has been reported
    // (again 0 once writing resumes).
    int32_t m_LogWriteFailed = 0;
    int m_OpenError = 0;
    int m_WriteError = 0;
    int64_t m_LostBytes = 0;
    // The gap record and the record that resumes the log, kept so each
    // attempt reuses its storage.
    std::string m_Resume;
    // Free space below which Connect warns about the data folder.
    uint64_t m_LowDiskBytes = 200ull * 1000 * 1000;
    GpsBlock m_GpsLogState = GpsBlock::Empty;
    int32_t m_GpsLogLen = 0;
    char m_GpsLogBlock[kGpsBlockSize] = {};
    // The records of the batch under way, and when its first one came
    // (steady clock, ms).
    std::string m_Batch;
    // A record written outside a batch, kept so each line reuses its storage.
    std::string m_Record;
    int64_t m_BatchStartMs = 0;
    int32_t m_BatchDepth = 0;
};
