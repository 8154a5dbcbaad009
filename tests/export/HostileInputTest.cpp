// The exporter's command line against inputs meant to make it destroy data
// or pass garbage off as data: output names linked to the inputs or to their
// events files, a malformed events file, random
// bytes, inputs that would write the same outputs, names that are not text,
// a file as the output folder, a full disk. For every case: the exit
// status, the lines on stderr, every input's checksum unchanged and no
// temporary file left behind.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <QTemporaryDir>

#include <unistd.h>

#include "LogText.h"
#include "RunTool.h"
#include "logging/EventMarks.h"
#include "support/TextLines.h"

using namespace logtext;
namespace fs = std::filesystem;

namespace {

// Hashes a file's whole contents so the test loop can tell whether any input's bytes changed
// between setup and the end of the run; a differing 64-bit sum counts as a changed input.
uint64_t Checksum(const std::string& bytes)
{
    uint64_t h = 1469598103934665603ull;  // FNV-1a
    for (unsigned char c : bytes)
        h = (h ^ c) * 1099511628211ull;
    return h;
}

// A case's folder: inputs written through it are checksummed.
class Folder {
public:
    // The root is the case's temporary folder. Path joins with a plain "/" without normalising, so
    // Path("") gives the folder with a trailing slash, which the random-bytes check iterates.
    explicit Folder(std::string root) : m_Root(std::move(root)) {}
    std::string Path(const std::string& name) const { return m_Root + "/" + name; }
    // Records the checksum of the text as written. ASSERT_TRUE in a void member only returns from
    // this method, so the test loop checks HasFatalFailure after setup to stop. Writing the same
    // name twice keeps the later sum.
    void Input(const std::string& name, const std::string& text)
    {
        ASSERT_TRUE(WriteFile(Path(name), text)) << name;
        m_Inputs[name] = Checksum(text);
    }
    // An input reached through `name` (e.g. a link made afterwards).
    void Protect(const std::string& name) { m_Inputs[name] = Checksum(ReadFile(Path(name))); }
    // Creates any missing parents and does nothing if the folder exists; without an error_code
    // argument, a failure throws a filesystem_error.
    void Dir(const std::string& name) { fs::create_directories(Path(name)); }
    // The target is not passed through Path, so it is stored as given and resolved relative to the
    // link's own folder: "survey.log" points at the input beside the link.
    void Link(const std::string& target, const std::string& name)
    {
        ASSERT_EQ(::symlink(target.c_str(), Path(name).c_str()), 0) << name;
    }
    // Both names go through Path. The new name shares the existing file's inode, so the exporter
    // sees the same bytes under a different name.
    void HardLink(const std::string& existing, const std::string& name)
    {
        ASSERT_EQ(::link(Path(existing).c_str(), Path(name).c_str()), 0) << name;
    }
    // Maps each name, relative to the root, to its checksum; the test loop rereads every entry
    // after the run.
    const std::map<std::string, uint64_t>& Inputs() const { return m_Inputs; }

private:
    std::string m_Root;
    std::map<std::string, uint64_t> m_Inputs;
};

// One scenario: setup fills the folder, args are run in it, and status, the stderr lines and the
// optional check describe the expected outcome.
struct HostileCase {
    std::string name;
    std::function<void(Folder&)> setup;
    std::vector<std::string> args;
    int status = 0;
    // Each stderr line in order must contain its text; no other lines.
    std::vector<std::string> lines;
    // Extra checks of what is (or is not) in the folder afterwards.
    std::function<void(Folder&)> check;
    // Every case keeps -1 except the failed-write case, which sets 128 * 1024 = 131072 bytes for
    // the tool run.
    long fileSizeLimit = -1;
};

// A header plus one ping built from a default EchoPing. The cases expect the pings.csv converted
// from it to have exactly 2 lines.
const std::string kLog = Header() + Ping({});

// Deterministic for a given seed, so a failing case repeats identically.
std::string RandomBytes(uint32_t seed, size_t size)
{
    std::string bytes;
    for (size_t i = 0; i < size; ++i) {
        // A 32-bit linear congruential step; unsigned overflow wraps modulo 2^32 by definition.
        // Only the top 8 bits become the byte, because the low bits of such a generator repeat
        // with short periods.
        seed = seed * 1664525u + 1013904223u;
        bytes += static_cast<char>(seed >> 24);
    }
    return bytes;
}

// A log whose samples table is far larger than its pings table.
std::string BigLog()
{
    std::string log = Header();
    EchoPing p;
    // Each ping carries 700 samples, so 200 pings give 140,000 sample values against 200 ping
    // rows. This lets only the samples table cross the file size limit.
    p.samples.assign(700, 1000);
    for (int i = 1; i <= 200; ++i) {
        // Numbers run from 1 to 200, so every ping is distinct.
        p.number = i;
        log += Ping(p);
    }
    return log;
}

// Counts lines as SplitLines returns them. Those lines keep their endings, as the ",,\r\n" check
// below relies on.
size_t RowsIn(const std::string& path)
{
    return SplitLines(ReadFile(path)).size();
}

// symlink_status examines the link itself rather than its target. The error_code overload makes a
// missing path yield false instead of throwing.
bool IsLink(const std::string& path)
{
    std::error_code ec;
    return fs::is_symlink(fs::symlink_status(path, ec));
}

std::vector<HostileCase> Cases()
{
    std::vector<HostileCase> cases;
    // Refusal must come before any output is written: the link stays a link and no track.geojson
    // appears.
    cases.push_back({"an output name is a link to the input",
                     [](Folder& f) {
                         f.Input("survey.log", kLog);
                         f.Link("survey.log", "survey.pings.csv");
                     },
                     {"survey.log"}, 1,
                     {"survey.log: not converted: survey.pings.csv is the input survey.log"},
                     [](Folder& f) {
                         EXPECT_TRUE(IsLink(f.Path("survey.pings.csv")));
                         EXPECT_FALSE(Exists(f.Path("survey.track.geojson")));
                     }});
    // The real file holds the output's name and the input is the link. Protect records the sum
    // read through the link as well, so both names are checked afterwards.
    cases.push_back({"the input is a link to an output name",
                     [](Folder& f) {
                         f.Input("survey.pings.csv", kLog);
                         f.Link("survey.pings.csv", "survey.log");
                         f.Protect("survey.log");
                     },
                     {"survey.log"}, 1,
                     {"survey.log: not converted: survey.pings.csv is the input survey.log"},
                     [](Folder& f) { EXPECT_TRUE(IsLink(f.Path("survey.log"))); }});
    // Only the tail of the message is given, because lines are matched as substrings. The check
    // shows that no pings.csv is written once any output collides with the input.
    for (const char* output : {"survey.track.geojson", "survey.pings.geojson"}) {
        cases.push_back({std::string("an output name is a hard link of the input: ") + output,
                         [output](Folder& f) {
                             f.Input("survey.log", kLog);
                             f.HardLink("survey.log", output);
                         },
                         {"survey.log"}, 1,
                         {std::string(output) + " is the input survey.log"},
                         [](Folder& f) { EXPECT_FALSE(Exists(f.Path("survey.pings.csv"))); }});
    }
    // The events file beside a log is read with it: no output may be it.
    const std::string events = EventsCsv({EventMark{1, "2024-01-02 03:04:05", "", 1, {}, {}, {}, "net"}});
    // Same inode as the events file, which is read along with the log, so writing the CSV would
    // overwrite it.
    cases.push_back({"an output name is a hard link of the events file",
                     [events](Folder& f) {
                         f.Input("survey.log", kLog);
                         f.Input("survey.events.csv", events);
                         f.HardLink("survey.events.csv", "survey.pings.csv");
                     },
                     {"survey.log"}, 1,
                     {"survey.log: not converted: survey.pings.csv is the events file survey.events.csv"},
                     [](Folder& f) { EXPECT_FALSE(Exists(f.Path("survey.track.geojson"))); }});
    // The marks' points output is refused when its name leads to the events file through a
    // symbolic link.
    cases.push_back({"the marks' points file name is a link to the events file",
                     [events](Folder& f) {
                         f.Input("survey.log", kLog);
                         f.Input("survey.events.csv", events);
                         f.Link("survey.events.csv", "survey.events.geojson");
                     },
                     {"survey.log"}, 1,
                     {"survey.log: not converted: survey.events.geojson is the events file "
                      "survey.events.csv"},
                     [](Folder& f) { EXPECT_TRUE(IsLink(f.Path("survey.events.geojson"))); }});
    // Refusal is per input: a.log still converts while b.log is refused, and the exit status is 1.
    cases.push_back({"an output name of one input is the events file of another",
                     [events](Folder& f) {
                         f.Input("a.log", kLog);
                         f.Input("a.events.csv", events);
                         f.Input("b.log", kLog);
                         f.HardLink("a.events.csv", "b.pings.csv");
                     },
                     {"a.log", "b.log"}, 1,
                     {"b.log: not converted: b.pings.csv is the events file a.events.csv"},
                     [](Folder& f) { EXPECT_TRUE(Exists(f.Path("a.pings.csv"))); }});
    // The appended row is the events file's third line, and its ping-number field holds an escape
    // sequence. The message shows it escaped as \x1b. Status stays 0 and the ping row ends in two
    // empty fields, so the marks are dropped rather than guessed.
    cases.push_back({"a malformed events file: told, escaped, and the log converted without it",
                     [events](Folder& f) {
                         f.Input("survey.log", kLog);
                         f.Input("survey.events.csv", events + "2,2024-01-02 03:04:06,,\x1b[31m,,,,\r\n");
                     },
                     {"survey.log"}, 0,
                     {"survey.log: events file survey.events.csv: line 3: the ping number "
                      "\"\\x1b[31m\" is not a whole number; exported without event marks"},
                     [](Folder& f) {
                         const std::vector<std::string> rows = SplitLines(ReadFile(f.Path("survey.pings.csv")));
                         ASSERT_EQ(rows.size(), 2u);
                         EXPECT_EQ(rows[1].substr(rows[1].size() - 4), ",,\r\n");
                     }});
    // b.pings.csv is not a .log, so its output takes the suffix on the whole name
    // (b.pings.csv.pings.csv). b.log is then refused because its output name is that input.
    cases.push_back({"one input's output name is another input",
                     [](Folder& f) {
                         f.Input("b.log", kLog);
                         f.Input("b.pings.csv", kLog);
                     },
                     {"b.pings.csv", "b.log"}, 1,
                     {"b.log: not converted: b.pings.csv is the input b.pings.csv"},
                     [](Folder& f) { EXPECT_TRUE(Exists(f.Path("b.pings.csv.pings.csv"))); }});
    // keep.txt is recorded as an input, so replacing the link must leave its bytes unchanged while
    // the output name becomes a regular two-line file.
    cases.push_back({"a link at an output name to another file is replaced, not followed",
                     [](Folder& f) {
                         f.Input("survey.log", kLog);
                         f.Input("keep.txt", "not to be touched\n");
                         f.Link("keep.txt", "survey.pings.csv");
                     },
                     {"survey.log"}, 0, {},
                     [](Folder& f) {
                         EXPECT_FALSE(IsLink(f.Path("survey.pings.csv")));
                         EXPECT_EQ(RowsIn(f.Path("survey.pings.csv")), 2u);
                     }});
    {
        // Each file gets its own seed and a size from 20000 to 20000 + 997 * 9 = 28973 bytes. The
        // stderr lines follow argument order.
        HostileCase c{"ten files of random bytes", nullptr, {}, 1, {}, nullptr};
        for (int i = 0; i < 10; ++i) {
            const std::string name = "random" + std::to_string(i) + ".log";
            c.args.push_back(name);
            c.lines.push_back(name + ": not converted: not a data log");
        }
        // names is copied into the lambda because c is later copied into the vector.
        c.setup = [names = c.args](Folder& f) {
            for (size_t i = 0; i < names.size(); ++i)
                f.Input(names[i], RandomBytes(static_cast<uint32_t>(i + 1), 20000 + 997 * i));
        };
        // Only the ten .log inputs may remain: no partial output of any kind.
        c.check = [](Folder& f) {
            for (const auto& entry : fs::directory_iterator(f.Path("")))
                EXPECT_EQ(entry.path().extension(), ".log") << entry.path();
        };
        cases.push_back(c);
    }
    // Enabling --simple-altimeter does not make header-less number lines acceptable.
    cases.push_back({"plain number lines without any header are not a data log",
                     [](Folder& f) { f.Input("numbers.log", "12.5\r\n3\r\n-2\r\n150\r\n"); },
                     {"--simple-altimeter", "numbers.log"}, 1,
                     {"numbers.log: not converted: not a data log"}, nullptr});
    // The first a.log claims o/a.pings.csv. Its two lines show that d2's two-ping log, which would
    // give three lines, did not overwrite it.
    cases.push_back({"two inputs of one name in different folders into one --out folder",
                     [](Folder& f) {
                         f.Dir("d1");
                         f.Dir("d2");
                         f.Dir("o");
                         f.Input("d1/a.log", kLog);
                         EchoPing second;
                         second.number = 2;
                         f.Input("d2/a.log", kLog + Ping(second));
                     },
                     {"--out", "o", "d1/a.log", "d2/a.log"}, 1,
                     {"d2/a.log: not converted: its output o/a.pings.csv is also an output of "
                      "d1/a.log"},
                     [](Folder& f) { EXPECT_EQ(RowsIn(f.Path("o/a.pings.csv")), 2u); }});
    // The extension is matched regardless of case, so both names map to a.pings.csv. The two-line
    // result shows the two-ping a.LOG was refused rather than written over a.log's output.
    cases.push_back({"names differing only in the case of .log",
                     [](Folder& f) {
                         f.Input("a.log", kLog);
                         f.Input("a.LOG", kLog + Ping({}));
                     },
                     {"a.log", "a.LOG"}, 1,
                     {"a.LOG: not converted: its output a.pings.csv is also an output of a.log"},
                     [](Folder& f) { EXPECT_EQ(RowsIn(f.Path("a.pings.csv")), 2u); }});
    // The collision is detected despite different spellings of one path, and the message uses the
    // name exactly as given.
    cases.push_back({"the same input twice",
                     [](Folder& f) { f.Input("a.log", kLog); },
                     {"a.log", "./a.log"}, 1,
                     {"./a.log: not converted: its output ./a.pings.csv is also an output of a.log"},
                     nullptr});
    // Only the missing third input produces a line, so the two real inputs convert quietly into
    // the oddly named folder with their raw bytes kept. The missing name's escape is printed as
    // \x1b.
    cases.push_back({"names that are not UTF-8, into a folder whose name is not either",
                     [](Folder& f) {
                         f.Dir("o\xff\n");
                         f.Input("\xff\xfe.log", kLog);
                         f.Input("caf\xe9.log", kLog);
                     },
                     {"--out", "o\xff\n", "\xff\xfe.log", "caf\xe9.log", "no\x1b[31m.log"}, 1,
                     {"no\\x1b[31m.log: not converted: cannot read: No such file or directory"},
                     [](Folder& f) {
                         EXPECT_TRUE(Exists(f.Path("o\xff\n/\xff\xfe.pings.csv")));
                         EXPECT_TRUE(Exists(f.Path("o\xff\n/caf\xe9.track.geojson")));
                     }});
    // "--" ends option parsing, so "--png.log" is a file. The absent echogram shows that its name
    // was not taken as an option.
    cases.push_back({"a name that starts like an option, after --, with --out=DIR",
                     [](Folder& f) {
                         f.Dir("o");
                         f.Input("--png.log", kLog);
                     },
                     {"--out=o", "--", "--png.log"}, 0, {},
                     [](Folder& f) {
                         EXPECT_TRUE(Exists(f.Path("o/--png.pings.csv")));
                         EXPECT_FALSE(Exists(f.Path("o/--png.echogram.png")));
                     }});
    // Status 2 rather than 1: a bad --out stops the run before any input is converted.
    cases.push_back({"a file as the output folder",
                     [](Folder& f) {
                         f.Input("a.log", kLog);
                         f.Input("b.log", kLog);
                     },
                     {"--out", "a.log", "b.log"}, 2,
                     {"--out a.log: is not a folder"},
                     [](Folder& f) { EXPECT_FALSE(Exists(f.Path("b.pings.csv"))); }});
    cases.push_back({"a missing output folder",
                     [](Folder& f) { f.Input("a.log", kLog); },
                     {"--out", "nowhere", "a.log"}, 2,
                     {"--out nowhere: does not exist"}, nullptr});
    {
        // The samples table outgrows the limit after the pings table was
        // written in full: neither may stay.
        HostileCase c{"writes fail part way (file size limit)",
                      [](Folder& f) {
                          f.Input("big.log", BigLog());
                          f.Input("small.log", kLog);
                      },
                      {"--samples", "big.log", "small.log"}, 1,
                      {"big.log: not converted: cannot write big.samples.csv: File too large"},
                      [](Folder& f) {
                          EXPECT_FALSE(Exists(f.Path("big.pings.csv")));
                          EXPECT_FALSE(Exists(f.Path("big.samples.csv")));
                          EXPECT_FALSE(Exists(f.Path("big.track.geojson")));
                          EXPECT_FALSE(Exists(f.Path("big.pings.geojson")));
                          EXPECT_TRUE(Exists(f.Path("small.samples.csv")));
                          EXPECT_TRUE(Exists(f.Path("small.pings.geojson")));
                      }};
        c.fileSizeLimit = 128 * 1024;
        cases.push_back(c);
    }
    // A date field of 1e+300 cannot fit an int. The run still exits 0 without messages, and the
    // ping row keeps the sentence's zero coordinates.
    cases.push_back({"a GPS date field far outside the range of int",
                     [](Folder& f) {
                         f.Input("gps.log", Header() + Sentence("$GPRMC,020405.00,A,0,N,0,E,,,1e+300") +
                                                Ping({}));
                     },
                     {"gps.log"}, 0, {},
                     [](Folder& f) {
                         const std::vector<std::string> rows = SplitLines(ReadFile(f.Path("gps.pings.csv")));
                         ASSERT_EQ(rows.size(), 2u);
                         EXPECT_NE(rows[1].find(",0.00000000,0.00000000,"), std::string::npos) << rows[1];
                     }});
    return cases;
}

// All cases run in one test. SCOPED_TRACE tags each failure with its case's name.
TEST(ExportHostileInputs, NothingDestroyedNothingMadeUp)
{
    for (const HostileCase& c : Cases()) {
        SCOPED_TRACE(c.name);
        // A fresh folder for each case, removed when dir goes out of scope at the end of the
        // iteration.
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        Folder folder(dir.path().toStdString());
        c.setup(folder);
        // A fatal failure in setup returns from the whole test, skipping the remaining cases.
        if (::testing::Test::HasFatalFailure())
            return;

        // The case folder is passed along with args, whose names are relative to it.
        const ToolResult run = RunExportTool(c.args, dir.path().toStdString(), c.fileSizeLimit);
        EXPECT_EQ(run.status, c.status) << run.err;
        const std::vector<std::string> lines = SplitLines(run.err);
        // Counts must match exactly; each line only has to contain its expected text.
        ASSERT_EQ(lines.size(), c.lines.size()) << run.err;
        for (size_t i = 0; i < c.lines.size(); ++i)
            EXPECT_NE(lines[i].find(c.lines[i]), std::string::npos) << lines[i];
        // Printed names are escaped: no raw control byte but the line ends.
        for (char ch : run.err)
            EXPECT_TRUE(ch == '\n' || static_cast<unsigned char>(ch) >= 0x20) << run.err;

        // Covers every recorded input, including names reached through links via Protect.
        for (const auto& [name, sum] : folder.Inputs())
            EXPECT_EQ(Checksum(ReadFile(folder.Path(name))), sum) << name << " changed";
        // rfind with position 0 tests only for the exporter's temporary-name prefix at the start
        // of each name, in every subfolder.
        for (const auto& entry : fs::recursive_directory_iterator(dir.path().toStdString()))
            EXPECT_EQ(entry.path().filename().string().rfind(".pelagrix-export-", 0), std::string::npos)
                << "temporary file left: " << entry.path();
        // Runs last, after the shared checks on the inputs and temporary files.
        if (c.check)
            c.check(folder);
    }
}

}  // namespace
