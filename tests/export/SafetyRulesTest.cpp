// The rules behind the exporter's safety: what counts as evidence of a data
// log, how outside names are printed, how an output file reports a failed
// write and where its rename lands, and which inputs of a run are refused
// before anything is written.

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

#include <QDir>
#include <QTemporaryDir>

#include <csignal>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "LogText.h"
#include "export/ExportJob.h"
#include "export/LogEvidence.h"
#include "export/OutputFile.h"
#include "export/OutputPlan.h"
#include "export/TemporaryOutputs.h"
#include "platform/TerminalText.h"

using namespace logtext;

namespace {

TEST(LogEvidenceRules, OnlyWholeWellFormedLinesCount)
{
    struct Line {
        std::string text;
        bool pingHeader;
        bool nmea;
    };
    const std::string gga = Sentence("$GPGGA,020404.00,6023.4840,N,00519.3353,E,1,09,0.8,2.1,M,44.5,M,,");
    const std::vector<Line> lines = {
        {"##DataStart\r\n", true, false},
        {"##DataEnd\n", true, false},
        {"#DeviceID 1234\r\n", true, false},
        {"#Ping 35\r\n", true, false},
        {"#Range,m 20.000\r\n", true, false},
        {"#NSamples\t500\r\n", true, false},
        {"#TimeUTC    20261211 10:06:37.68\r\n", true, false},
        {"#TimeUTC    20261311 10:06:37.68\r\n", false, false},  // month 13
        {"#Ping\r\n", false, false},
        {"#Ping 35 x\r\n", false, false},
        {"#Pingpong 3\r\n", false, false},
        {"junk #Ping 35\r\n", false, false},
        {"#Ping 3\x01\r\n", false, false},
        {"##DataStart trailing\r\n", false, false},
        {gga, false, true},
        {gga.substr(0, gga.size() - 2), false, true},       // no line end
        {"x" + gga, false, false},                         // not at the start
        {gga.substr(0, gga.size() - 4) + "00\r\n", false, false},  // bad checksum
        {"$GPGGA,1*\r\n", false, false},
        {"$gpgga,1*00\r\n", false, false},
        {"12.5\r\n", false, false},
        {"", false, false},
    };
    for (const Line& l : lines) {
        SCOPED_TRACE(l.text);
        EXPECT_EQ(IsPingHeaderLine(l.text), l.pingHeader);
        EXPECT_EQ(IsWellFormedNmeaLine(l.text), l.nmea);
    }
}

TEST(LogEvidenceRules, HeaderBlockNeedsBothRulesAtTheTop)
{
    const std::string rule = "----------\r\n";
    struct File {
        std::vector<std::string> lines;
        bool found;
    };
    const std::vector<File> files = {
        {{rule, "Pelagrix Control Program\r\n", rule, "\r\n"}, true},
        {{rule, "Pelagrix Control Program\r\n", "---\r\n", "\r\n"}, false},
        {{"\r\n", rule, "Program\r\n", rule}, false},
        {{rule, "\x01\x02\r\n", rule}, false},
        {{"1\r\n", "2\r\n", "3\r\n", "#Ping 4\r\n"}, true},
        {{"1\r\n", "2\r\n", "3\r\n", "4\r\n"}, false},
    };
    for (const File& f : files) {
        LogEvidence evidence;
        for (size_t i = 0; i < f.lines.size(); ++i)
            evidence.Line(f.lines[i], static_cast<int64_t>(i) + 1);
        EXPECT_EQ(evidence.Found(), f.found) << f.lines[0] << f.lines[1];
    }
}

TEST(TerminalTextRules, EscapesWhatIsNotPrintableText)
{
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"survey.log", "survey.log"},
        {"caf\xc3\xa9.log", "caf\xc3\xa9.log"},  // UTF-8 kept
        {"caf\xe9.log", "caf\\xe9.log"},
        {"\xff\xfe.log", "\\xff\\xfe.log"},
        {"a\nb\tc\rd", "a\\nb\\tc\\rd"},
        {"\x1b[31mred", "\\x1b[31mred"},
        {"back\\slash", "back\\\\slash"},
        {"\x7f", "\\x7f"},
        {"\xc2\x85", "\\xc2\\x85"},          // C1 control in UTF-8
        {"\xc0\xaf", "\\xc0\\xaf"},          // overlong "/"
        {"\xed\xa0\x80", "\\xed\\xa0\\x80"},  // surrogate
        {"\xe2\x82", "\\xe2\\x82"},          // cut sequence
    };
    for (const auto& [in, out] : cases)
        EXPECT_EQ(TerminalText(in), out) << in;
}

ssize_t DiskFull(int, const void*, size_t)
{
    errno = ENOSPC;
    return -1;
}

TEST(OutputFileRules, FailedWriteGivesTheSystemsReasonAndLeavesNothing)
{
    QTemporaryDir dir;
    const std::string d = dir.path().toStdString();
    ASSERT_TRUE(WriteFile(d + "/a.csv", "old"));
    {
        OutputFile out(d + "/a.csv", &DiskFull);
        ASSERT_TRUE(out.Ok()) << out.Error();
        out.Buffer() = "new";
        EXPECT_FALSE(out.Finish());
        EXPECT_EQ(out.Error(), "No space left on device");
        EXPECT_FALSE(out.Publish());
    }
    EXPECT_EQ(ReadFile(d + "/a.csv"), "old");
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);

    OutputFile nowhere(d + "/missing/a.csv");
    EXPECT_FALSE(nowhere.Ok());
    EXPECT_EQ(nowhere.Error(), "No such file or directory");
}

TEST(OutputFileRules, PublishReplacesALinkAndWithdrawRemoves)
{
    QTemporaryDir dir;
    const std::string d = dir.path().toStdString();
    ASSERT_TRUE(WriteFile(d + "/target", "keep"));
    ASSERT_EQ(::symlink("target", (d + "/a.csv").c_str()), 0);
    OutputFile out(d + "/a.csv");
    out.Buffer() = "new";
    ASSERT_TRUE(out.Finish()) << out.Error();
    ASSERT_TRUE(out.Publish()) << out.Error();
    struct stat st {};
    ASSERT_EQ(::lstat((d + "/a.csv").c_str(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));
    EXPECT_EQ(ReadFile(d + "/a.csv"), "new");
    EXPECT_EQ(ReadFile(d + "/target"), "keep");
    out.Withdraw();
    EXPECT_FALSE(Exists(d + "/a.csv"));
}

// A run ended by a signal leaves no temporary file; a signal the run was
// started with ignored stays ignored. An output withdrawn before it was
// published leaves nothing either.
TEST(OutputFileRules, NoTemporaryFileOutlivesASignalOrAWithdrawal)
{
    struct Case {
        int signal;
        bool ignoredAtStart;
    };
    for (const Case& c : {Case{SIGTERM, false}, Case{SIGINT, false}, Case{SIGXFSZ, false},
                          Case{SIGHUP, true}}) {
        QTemporaryDir dir;
        const std::string d = dir.path().toStdString();
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::signal(c.signal, c.ignoredAtStart ? SIG_IGN : SIG_DFL);
            OutputFile out(d + "/a.csv");
            out.Buffer() = "half";
            out.Flush();
            RemoveTemporaryOutputsOnSignals();
            std::raise(c.signal);
            ::_exit(3);  // only where the signal is ignored
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        const int files = static_cast<int>(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size());
        if (c.ignoredAtStart) {
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 3) << c.signal;
        } else {
            EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == c.signal) << c.signal;
            EXPECT_EQ(files, 0) << c.signal;
        }
    }

    QTemporaryDir dir;
    OutputFile out(dir.path().toStdString() + "/a.csv");
    out.Buffer() = "never published";
    out.Flush();
    out.Withdraw();
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

TEST(OutputPlanRules, LaterInputsWithTheSameOutputsAreRefused)
{
    QTemporaryDir dir;
    const std::string d = dir.path().toStdString();
    ASSERT_EQ(::mkdir((d + "/x").c_str(), 0755), 0);
    ASSERT_EQ(::symlink("x", (d + "/y").c_str()), 0);
    for (const char* name : {"/x/a.log", "/x/b.log"})
        ASSERT_TRUE(WriteFile(d + name, Header()));
    OutputChoice choice;
    choice.png = true;

    // The same folder by three spellings and a link; a missing input claims
    // its names too, an input with other names is free.
    const std::vector<std::string> inputs = {d + "/x/a.log", d + "/x/../x/a.LOG", d + "/y/a.log",
                                             d + "/x/b.log", d + "/x/missing.log",
                                             d + "/x/missing.log"};
    const std::vector<std::string> verdicts = PlanOutputs(inputs, choice);
    ASSERT_EQ(verdicts.size(), inputs.size());
    EXPECT_EQ(verdicts[0], "");
    EXPECT_NE(verdicts[1].find("also an output of " + inputs[0]), std::string::npos) << verdicts[1];
    EXPECT_NE(verdicts[2].find("also an output of " + inputs[0]), std::string::npos) << verdicts[2];
    EXPECT_EQ(verdicts[3], "");
    EXPECT_EQ(verdicts[4], "");
    EXPECT_NE(verdicts[5].find("also an output of " + inputs[4]), std::string::npos) << verdicts[5];

    // Without an image the tile names are free: a second input may not
    // clash on them alone.
    choice.png = false;
    choice.pingsCsv = false;
    choice.geojson = false;
    EXPECT_EQ(PlanOutputs({d + "/x/a.log", d + "/y/a.log"}, choice),
              std::vector<std::string>({"", ""}));
}

// On a file system that ignores case, "a.pings.csv" of a.log is the file
// "A.pings.csv" that A.LOG wrote earlier in the run; a hard link stands in
// for that here.
TEST(OutputPlanRules, AnOutputWrittenEarlierInTheRunIsNotReplaced)
{
    QTemporaryDir dir;
    const std::string d = dir.path().toStdString();
    ASSERT_TRUE(WriteFile(d + "/a.log", Header() + Ping({})));
    ASSERT_TRUE(WriteFile(d + "/A.pings.csv", "earlier\n"));
    ASSERT_EQ(::link((d + "/A.pings.csv").c_str(), (d + "/a.pings.csv").c_str()), 0);

    struct Quiet : ExportObserver {
        void Problem(const std::string&, int64_t, const std::string&) override {}
    } observer;
    ExportOptions options;
    ProtectOutputs(options.protect, {d + "/A.pings.csv"}, d + "/A.LOG");
    const ExportResult result = ExportDataLog(d + "/a.log", options, observer);
    EXPECT_FALSE(result.ok);
    EXPECT_NE(result.error.find("a.pings.csv is an output of " + d + "/A.LOG"), std::string::npos)
        << result.error;
    EXPECT_EQ(ReadFile(d + "/A.pings.csv"), "earlier\n");
    EXPECT_FALSE(Exists(d + "/a.track.geojson"));

    // Without that output to keep, the same input converts.
    options.protect.clear();
    EXPECT_TRUE(ExportDataLog(d + "/a.log", options, observer).ok);
}

}  // namespace
