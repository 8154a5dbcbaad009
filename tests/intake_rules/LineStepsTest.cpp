// The first steps of every line (gap record, resume after a gap, header
// parse, branch) and the instrument's line buffer with its re-entrancy
// guard, on fresh objects.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "intake/DeviceIntake.h"
#include "intake/LineSteps.h"

namespace {

// Stepper holds the state that TakeLineSteps reads and changes from one line to the next: the
// parameter record, the count of DBT sentences seen and the gap-resume tracker. Each case builds a
// fresh one, and successive Take calls on the same Stepper share that state, which the
// header-before-branch test depends on.
struct Stepper {
    DeviceParamsRecord params;
    int32_t dbtSeen = 0;
    GapResume resume;

    LineSteps Take(const std::string& line)
    {
        // The raw line is scanned first, and only its Marked() flag is passed on. The braced list
        // hands params, dbtSeen and resume to TakeLineSteps, and the later checks of
        // s.params.OutputMode and s.dbtSeen show that it changes them in the Stepper itself.
        return TakeLineSteps(line, ScanLine(line.data(), line.size()).Marked(),
                             {params, dbtSeen, resume});
    }
};

}  // namespace

// A taken line ends at its first NUL; only what comes before it marks it.
TEST(LineSteps, ScanningALineStopsAtItsFirstNul)
{
    // Each case gives the raw bytes, how many of them the scanned text keeps, and whether a '#'
    // and a '$' are found among the kept bytes. The cases with a NUL need the length-taking
    // std::string constructor, because a literal alone would end at the NUL. In "12\0#x\r\n" the
    // '#' after the NUL leaves hash false.
    const struct {
        std::string bytes;
        size_t length;
        bool hash, dollar;
    } cases[] = {
        {"123\r\n", 5, false, false},
        {"#Range,m 10\r\n", 13, true, false},
        {"$SDDBT,1*00\r\n", 13, false, true},
        {std::string("12\0#x\r\n", 7), 2, false, false},
        {std::string("$\0#", 3), 1, false, true},
        {"", 0, false, false},
    };
    // In every case, including the empty line where all three are false, Marked() is checked
    // against the plain OR of the two flags.
    for (const auto& c : cases) {
        const ScannedLine scanned = ScanLine(c.bytes.data(), c.bytes.size());
        EXPECT_EQ(scanned.text, c.bytes.substr(0, c.length)) << c.bytes;
        EXPECT_EQ(scanned.hash, c.hash) << c.bytes;
        EXPECT_EQ(scanned.dollar, c.dollar) << c.bytes;
        EXPECT_EQ(scanned.Marked(), c.hash || c.dollar) << c.bytes;
    }
}

TEST(LineSteps, EachLineTakesTheStepsInOrder)
{
    // Each case fixes the output mode and whether a gap wait is active. It then gives four results
    // for one line: whether a gap record came out, whether the line was passed over, what the
    // header parse made of it, and which branch took it.
    struct Case {
        const char* name;
        int32_t outputMode;
        bool afterGap;
        std::string line;
        bool gapRecord;
        bool passedOver;
        HeaderLineKind header;
        LineRoute route;
    };
    using H = HeaderLineKind;
    using R = LineRoute;
    // While a gap wait is active, samples and header keys are passed over with header Unrecognised
    // and route None, but a gap record, a "#DeviceID" line and a '$' sentence still get through.
    // With no wait, mode 2 sends samples and header keys to the echosounder, mode 1 sends a plain
    // line to the simple altimeter, and mode 3 sends a DBT sentence to the NMEA altimeter and
    // drops samples.
    const Case cases[] = {
        {"a gap record is only a record", 2, false, "#DataGap 512 bytes discarded\r\n", true, false,
         H::Unrecognised, R::None},
        {"a gap record also ends a wait after a gap", 2, true, "#DataGap 9 bytes discarded\r\n",
         true, false, H::Unrecognised, R::None},
        {"a header key", 2, false, "#Range,m 12.5\r\n", false, false, H::Taken, R::Echosounder},
        {"a sample", 2, false, "517\r\n", false, false, H::Unrecognised, R::Echosounder},
        {"a sample after a gap is passed over", 2, true, "517\r\n", false, true, H::Unrecognised,
         R::None},
        {"a header key after a gap is passed over, not parsed", 2, true, "#Range,m 3.0\r\n",
         false, true, H::Unrecognised, R::None},
        {"a ping start ends the wait", 2, true, "#DeviceID 1234\r\n", false, false, H::Taken,
         R::Echosounder},
        {"a GPS sentence goes on after a gap", 2, true, "$GPGGA,123519,4807.038,N\r\n", false,
         false, H::GpsSentence, R::Echosounder},
        {"a plain line is an altitude in mode 1", 1, false, "12.34\r\n", false, false,
         H::Unrecognised, R::SimpleAltimeterPing},
        {"a DBT sentence is a ping in mode 3", 3, false, "$SDDBT,16.4,f,5.0,M,2.7,F*3A\r\n", false,
         false, H::Taken, R::NmeaAltimeterPing},
        {"a sample line makes nothing in mode 3", 3, false, "517\r\n", false, false,
         H::Unrecognised, R::None},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Stepper s;
        s.params.OutputMode = c.outputMode;
        // NotePingStartLine runs before Start, so the tracker treats the stream as one that has
        // shown "#Device" lines. The wait then ends at the "#DeviceID" line, as the "ping start
        // ends the wait" case expects.
        s.resume.NotePingStartLine();
        if (c.afterGap)
            s.resume.Start();
        const LineSteps steps = s.Take(c.line);
        EXPECT_EQ(steps.gapRecord.has_value(), c.gapRecord);
        EXPECT_EQ(steps.passedOver, c.passedOver);
        // The kinds are compared with == and printed as int, so a failing case shows the numeric
        // kind that came out.
        EXPECT_EQ(steps.header == c.header, true) << static_cast<int>(steps.header);
        EXPECT_EQ(steps.route == c.route, true) << static_cast<int>(steps.route);
    }
}

TEST(LineSteps, AHeaderKeyCountsBeforeTheLinesBranch)
{
    // The output mode a line sets is the mode its own branch is chosen by.
    Stepper s;
    // The unmarked "OutputMode 1" line leaves mode 2 in place. The marked "#OutputMode 3" line
    // sets mode 3 before its own branch is chosen, and in mode 3 that header line routes to None.
    s.params.OutputMode = 2;
    s.Take("OutputMode 1\r\n");
    EXPECT_EQ(s.params.OutputMode, 2) << "an unmarked line changes no header field";
    const LineSteps steps = s.Take("#OutputMode 3\r\n");
    EXPECT_EQ(s.params.OutputMode, 3);
    EXPECT_TRUE(steps.route == LineRoute::None);
    // In mode 3, DPT counts as a ping only while dbtSeen is 0. The DBT line raises dbtSeen to 1,
    // and after that DPT routes to None.
    EXPECT_EQ(s.Take("$SDDPT,2.5,0.0*3A\r\n").route == LineRoute::NmeaAltimeterPing, true)
        << "before any DBT a DPT sentence is a ping";
    s.Take("$SDDBT,16.4,f,5.0,M,2.7,F*3A\r\n");
    EXPECT_EQ(s.dbtSeen, 1);
    EXPECT_EQ(s.Take("$SDDPT,2.5,0.0*3A\r\n").route == LineRoute::None, true)
        << "after a DBT a DPT sentence is none";
}

namespace {

// A ring's bytes as the line assembly takes them.
struct TextSource {
    std::string bytes;
    size_t at = 0;
    // Waiting is the count of bytes not yet taken. Take gives one byte per call as unsigned char
    // and returns false once at reaches the end, leaving byte as it was.
    int32_t Waiting() const { return static_cast<int32_t>(bytes.size() - at); }
    bool Take(unsigned char& byte)
    {
        if (at >= bytes.size())
            return false;
        byte = static_cast<unsigned char>(bytes[at++]);
        return true;
    }
};

}  // namespace

TEST(DeviceIntake, AssemblesLinesAndTurnsANestedCallAway)
{
    DeviceIntake intake;
    // The source holds 78 bytes: "one\n" (4), seventy 'p's with a line feed (71), and "qq\n" (3).
    TextSource source{"one\n" + std::string(70, 'p') + "\nqq\n"};
    std::vector<std::string> lines;
    bool nestedTurnedAway = false;
    // The callback runs once for each completed line. On the first line it calls Assemble again on
    // another source while the outer call is still gathering.
    const bool turnedAway = intake.Assemble(source, [&] {
        char line[kLineLimit];
        const int32_t n = intake.TakeLine(line);
        lines.emplace_back(line, static_cast<size_t>(n));
        if (lines.size() == 1) {
            // A notification handled while this line is processed must not
            // cut into the line the outer call is gathering.
            TextSource other{"zz\n"};
            nestedTurnedAway = intake.Assemble(other, [&] { lines.emplace_back("nested"); });
            // other.at staying 0 shows that the nested call took no byte at all, not merely that
            // it formed no line.
            EXPECT_EQ(other.at, 0u);
        }
    });
    EXPECT_FALSE(nestedTurnedAway) << "the nested call itself reports nothing";
    EXPECT_TRUE(turnedAway) << "the outer call reports the turned-away notification";
    // The drain stops after a line with fewer than 60 bytes behind it.
    EXPECT_EQ(lines, (std::vector<std::string>{"one\n", std::string(70, 'p') + "\n"}));
    // After "one\n", 74 bytes lie behind it, so the drain goes on. After the 'p' line only 3 bytes
    // are left, fewer than 60, so it stops with "qq\n" still waiting.
    EXPECT_EQ(source.Waiting(), 3);

    // With nothing nested the next call takes the rest and reports nothing.
    EXPECT_FALSE(intake.Assemble(source, [&] {
        char line[kLineLimit];
        const int32_t n = intake.TakeLine(line);
        lines.emplace_back(line, static_cast<size_t>(n));
    }));
    EXPECT_EQ(lines.back(), "qq\n");
    // BytesIn counts the 78 bytes taken over both outer calls. The nested call adds nothing
    // because it took no byte.
    EXPECT_EQ(intake.BytesIn(), static_cast<int32_t>(source.bytes.size()));
}

TEST(DeviceIntake, ALineIsTakenOnceAndCutToTheBuffer)
{
    DeviceIntake intake;
    char line[kLineLimit];
    EXPECT_EQ(intake.TakeLine(line), -1) << "no line waits";

    intake.PutLine(std::string(kLineLimit + 50, 'x'));
    EXPECT_EQ(intake.LineLength(), kLineLimit);
    EXPECT_EQ(intake.TakeLine(line), kLineLimit - 1) << "room is kept for the NUL";
    EXPECT_EQ(line[kLineLimit - 1], '\0');
    EXPECT_FALSE(intake.LineReady());
    EXPECT_EQ(intake.TakeLine(line), -1);

    // A played file's bytes: a line completes at its line feed only.
    for (char ch : std::string("#Ping 5\r")) {
        // Each byte is stored, then FinishByte reports whether the line is now complete. The '\r'
        // does not complete it and the '\n' does, so the 9 bytes taken include "\r\n".
        intake.StoreByte(ch);
        EXPECT_FALSE(intake.FinishByte(ch));
    }
    intake.StoreByte('\n');
    ASSERT_TRUE(intake.FinishByte('\n'));
    EXPECT_EQ(intake.TakeLine(line), 9);
    EXPECT_STREQ(line, "#Ping 5\r\n");
}
