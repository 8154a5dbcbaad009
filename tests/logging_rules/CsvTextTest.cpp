// Text fields of the program's CSV files: a field a spreadsheet would run as
// a formula is guarded, control bytes are dropped, numbers keep their form,
// and the events file's notes read back as the operator typed them.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "logging/CsvText.h"
#include "logging/EventMarks.h"

namespace {

using namespace std::string_literals;

TEST(CsvText, FieldsAsWritten)
{
    struct Case {
        std::string text;
        std::string field;
    };
    const std::vector<Case> cases = {
        {"net down", "net down"},
        {"", ""},
        {"=cmd|' /C calc'!A0", "'=cmd|' /C calc'!A0"},
        {"+1+1", "'+1+1"},
        {"-2+3", "'-2+3"},
        {"@SUM(1+1)", "'@SUM(1+1)"},
        {"\t=1", "'\t=1"},
        {"\r=1", "\"'\r=1\""},  // a line break: quoted as well
        {"=a,b", "\"'=a,b\""},
        {"a=1", "a=1"},  // only the first character runs a formula
        // Plain numbers stay numbers.
        {"-2", "-2"},
        {"-2.5", "-2.5"},
        {"+3.25", "+3.25"},
        {"-1e-3", "-1e-3"},
        {"-inf", "'-inf"},
        {"-", "'-"},
        {"--5", "'--5"},
        // Control bytes are dropped, also where they would hide a formula.
        {"a\0b\x1b[2Jc\x7f"s, "ab[2Jc"},
        {"\x1b=1", "'=1"},
        {"line one\nline two", "\"line one\nline two\""},
        // A text that begins with the guard itself is guarded, so reading
        // back gives it whole.
        {"'=1", "''=1"},
        {"''", "'''"},
        {"'quoted'", "'quoted'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::string field;
        AppendCsvText(field, c.text);
        EXPECT_EQ(field, c.field);
    }
}

TEST(CsvText, ReadingBackUndoesTheGuard)
{
    for (const std::string text : {"=1", "+1+1", "-2+3", "-2", "@x", "\t=1", "'=1", "''", "'''-",
                                   "'a", "'", "plain", ""}) {
        SCOPED_TRACE(text);
        EXPECT_EQ(CsvTextRead(CsvSafeText(text)), text);
    }
    // A "'" before anything else was the operator's.
    EXPECT_EQ(CsvTextRead("'a"), "'a");
}

// The events file keeps notes safe for a spreadsheet, and both of its
// readers give the notes back as typed.
TEST(CsvText, EventNotesReadBackAsTyped)
{
    std::vector<EventMark> marks;
    for (const std::string text : {"=cmd|' /C calc'!A0", "+1+1", "-2+3", "@SUM(1+1)", "'=x", "-7"}) {
        EventMark m;
        m.number = static_cast<int>(marks.size()) + 1;
        m.localTime = "2026-12-13 19:27:24";
        m.ping = 10 + m.number;
        m.text = text;
        marks.push_back(m);
    }
    const std::string csv = EventsCsv(marks);
    EXPECT_NE(csv.find(",'=cmd|' /C calc'!A0\r\n"), std::string::npos) << csv;
    EXPECT_NE(csv.find(",'@SUM(1+1)\r\n"), std::string::npos) << csv;
    EXPECT_NE(csv.find(",-7\r\n"), std::string::npos) << csv;
    const std::vector<EventMark> played = ParseEventsCsv(csv);
    const EventsCsvCheck strict = ParseEventsCsvStrictly(csv);
    EXPECT_TRUE(strict.problem.empty()) << strict.problem;
    ASSERT_EQ(played.size(), marks.size());
    ASSERT_EQ(strict.marks.size(), marks.size());
    for (size_t i = 0; i < marks.size(); ++i) {
        EXPECT_EQ(played[i].text, marks[i].text);
        EXPECT_EQ(strict.marks[i].text, marks[i].text);
    }
}

}  // namespace
