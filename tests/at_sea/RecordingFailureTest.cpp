// A recording that fails, on the running window: a data folder on a small
// file system that fills up and is freed again, and a read-only data folder.
// The lamp says NOT RECORDING and why, the sizes shown are the log's true
// size (or none), and the log marks what it lost, so no ping of it runs into
// a later one's samples.

#include <QComboBox>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "at_sea/LiveInstrument.h"
#include "export/LogReader.h"
#include "support/MainWindowFixture.h"
#include "support/TestPaths.h"
#include "ui/ControlTable.h"
#include "ui/StatusLamp.h"

#include "../playback/PlaybackHarness.h"

namespace {

// A tmpfs of `size` mounted on a fresh folder until destroyed; needs the
// right to mount (the test is skipped without it).
class SmallFileSystem {
public:
    SmallFileSystem(const char* size, bool readOnly)
    {
        if (m_Folder.Path().empty())
            return;
        const std::string options = std::string("size=") + size + ",mode=0777";
        m_Mounted = ::mount("tmpfs", m_Folder.Path().c_str(), "tmpfs",
                            readOnly ? MS_RDONLY : 0, options.c_str()) == 0;
    }
    ~SmallFileSystem()
    {
        if (m_Mounted)
            ::umount2(m_Folder.Path().c_str(), MNT_DETACH);
    }
    SmallFileSystem(const SmallFileSystem&) = delete;
    SmallFileSystem& operator=(const SmallFileSystem&) = delete;
    bool Mounted() const { return m_Mounted; }
    // The folder with its trailing separator, as the folder list holds it.
    std::string Folder() const { return m_Folder.Path() + "/"; }

private:
    TempFolder m_Folder;
    bool m_Mounted = false;
};

// Fills the file system at `path` until it takes no more bytes.
void FillUp(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0);
    const std::string block(4096, 'x');
    while (::write(fd, block.data(), block.size()) > 0) {
    }
    while (::write(fd, block.data(), 1) > 0) {
    }
    ::close(fd);
}

uint64_t SizeOf(const std::string& path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? static_cast<uint64_t>(st.st_size) : 0;
}

std::string SizeLine(CVessaDlg& dlg)
{
    const std::string panel = dlg.ControlText(Id::SensorsPanel);
    const size_t at = panel.find("File Size");
    return at == std::string::npos ? std::string() : panel.substr(at, panel.find('\n', at) - at);
}

// Connects with the data folder typed into its list and the Connect button
// clicked, as the operator does.
void ConnectInto(CVessaDlg& dlg, const std::string& folder)
{
    PtyPair& device = ConnectedInstrument();  // the instrument's line
    DisconnectInstrument();
    TypeIntoList(dlg, Id::DataFolder, folder);
    QTest::mouseClick(dlg.Button(Id::Connect), Qt::LeftButton);
    ASSERT_EQ(dlg.Connection().Connected(), 1);
    ReadAvailable(device.master);
}

// Puts the folder list back to its first entry and reconnects there, so the
// other cases record as before.
void ConnectAsBefore(CVessaDlg& dlg)
{
    DisconnectInstrument();
    dlg.List(Id::DataFolder)->setCurrentIndex(0);
}

TEST(RecordingFailure, AFullDiskSaysNotRecordingAndTheLogMarksWhatWasLost)
{
    CVessaDlg& dlg = StartedMainWindow();
    ASSERT_TRUE(ShowFocused(dlg));
    const SmallFileSystem disk("256k", false);
    if (!disk.Mounted())
        GTEST_SKIP() << "no right to mount a tmpfs here";
    ConnectInto(dlg, disk.Folder());
    ASSERT_TRUE(dlg.Log().IsOpen()) << dlg.ConsoleText();
    const std::string log = dlg.Log().LogPath();
    const std::string name = std::filesystem::path(log).filename().string();

    int number = 1;
    const auto send = [&](int count) {
        std::string pings;
        for (int i = 0; i < count; ++i)
            pings += RampPing(number++);
        SendPings(pings, count);
    };
    send(5);
    ASSERT_TRUE(WaitUntil([&] { return dlg.StatusLampShown().rfind("REC  " + name, 0) == 0; }))
        << dlg.StatusLampShown();

    // The disk fills: the lamp and the panel say what is true.
    FillUp(disk.Folder() + "filler");
    send(20);
    EXPECT_NE(dlg.Log().WriteError(), 0);
    const std::string notRecording = "NOT RECORDING  No space left on device  " + name + "  ";
    ASSERT_TRUE(WaitUntil([&] { return dlg.StatusLampShown().rfind(notRecording, 0) == 0; }))
        << dlg.StatusLampShown();
    const uint64_t stuck = SizeOf(log);
    EXPECT_EQ(dlg.StatusLampShown(), notRecording + ByteSizeText(stuck));
    char sizeLine[64];
    std::snprintf(sizeLine, sizeof sizeLine, "File Size, KBytes\t\t%.1f", stuck / 1024.0);
    EXPECT_EQ(SizeLine(dlg), sizeLine) << "the log's size, not the bytes received";
    EXPECT_NE(dlg.ConsoleText().find(">> Data log write error: " + log + ": No space left on device"),
              std::string::npos);
    dlg.grab().save(QString::fromStdString(BuildDir() + "/not-recording.png"));

    // Room again: recording resumes after a gap record.
    std::filesystem::remove(disk.Folder() + "filler");
    send(5);
    ASSERT_TRUE(WaitUntil([&] { return dlg.StatusLampShown().rfind("REC  " + name, 0) == 0; }))
        << dlg.StatusLampShown();
    EXPECT_NE(dlg.ConsoleText().find(">> Data log writing again: " + log), std::string::npos);
    ConnectAsBefore(dlg);

    // Read back as the exporter reads it: every ping whole, none spliced
    // from two, the gap counted, and the pings after the gap there.
    int64_t pings = 0;
    int32_t last = 0;
    ReaderCallbacks callbacks;
    callbacks.ping = [&](const ExportPing& ping) {
        ++pings;
        EXPECT_EQ(ping.receivedSamples, 100) << "ping " << ping.params->Ping;
        EXPECT_GT(ping.params->Ping, last);
        last = ping.params->Ping;
    };
    const ReadSummary summary = ReadDataLog(log, ReaderOptions{}, callbacks);
    ASSERT_TRUE(summary.opened) << summary.error;
    EXPECT_EQ(summary.dataGaps, 1);
    EXPECT_EQ(last, number - 1) << "the last ping sent is in the log";
    EXPECT_GT(pings, 5);
    EXPECT_LT(pings, number - 1) << "pings were lost";
}

TEST(RecordingFailure, AReadOnlyFolderSaysNotRecordingWithNoFileSize)
{
    CVessaDlg& dlg = StartedMainWindow();
    ASSERT_TRUE(ShowFocused(dlg));
    const SmallFileSystem disk("64k", true);
    if (!disk.Mounted())
        GTEST_SKIP() << "no right to mount a tmpfs here";
    const size_t messages = StartedDialogs().Messages().size();
    ConnectInto(dlg, disk.Folder());
    EXPECT_FALSE(dlg.Log().IsOpen());
    ASSERT_GT(StartedDialogs().Messages().size(), messages);
    EXPECT_NE(StartedDialogs().Messages().back().find("Open data folder Error"), std::string::npos);
    const std::string lamp = "NOT RECORDING  can't create the data log: Read-only file system";
    EXPECT_TRUE(WaitUntil([&] { return dlg.StatusLampShown() == lamp; })) << dlg.StatusLampShown();
    SendPings(RampPing(1) + RampPing(2), 2);
    EXPECT_EQ(SizeLine(dlg), "File Size, KBytes\t\tnone");
    dlg.grab().save(QString::fromStdString(BuildDir() + "/not-recording-read-only.png"));

    // No log asked for: the lamp says so, the size is the bytes received.
    DisconnectInstrument();
    dlg.List(Id::DataFolder)->setCurrentIndex(dlg.List(Id::DataFolder)->count() - 1);
    QTest::mouseClick(dlg.Button(Id::Connect), Qt::LeftButton);
    ASSERT_EQ(dlg.Connection().Connected(), 1);
    EXPECT_TRUE(WaitUntil([&] { return dlg.StatusLampShown() == "NOT RECORDING  Do not write data!"; }))
        << dlg.StatusLampShown();
    SendPings(RampPing(3), 1);
    EXPECT_NE(SizeLine(dlg), "File Size, KBytes\t\tnone");
    ConnectAsBefore(dlg);
}

}  // namespace
