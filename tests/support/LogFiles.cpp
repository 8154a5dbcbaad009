/*
 * Creates temporary log folders and checks log bodies line by line. LinesMatch splits the body
 * with SplitLines, which keeps each LF, so a stamp pattern ends in \r\n and must match the whole
 * line. HeaderLength gives the offset where the body after the header starts.
 */
#include "support/LogFiles.h"

#include <stdlib.h>

#include <fstream>
#include <sstream>

const char* const kLocalStampPattern = R"(#TimeLocal  \d{8} \d\d:\d\d:\d\d\.\d\d\r\n)";
const char* const kUtcStampPattern = R"(#TimeUTC    \d{8} \d\d:\d\d:\d\d\.\d\d\r\n)";
const char* const kZdaStampPattern =
    R"(\$GPZDA,\d{6}\.\d\d,\d\d,\d\d,\d{4},-?\d\d,-?\d\d\*[0-9A-F]{2}\r\n)";

std::string MakeTempFolder(const char* stem)
{
    const char* home = getenv("HOME");
    // An unset or empty HOME falls back to /tmp; mkdtemp rewrites the six X's in place, so the
    // buffer must be writable.
    std::string templ = std::string(home && *home ? home : "/tmp") + "/" + stem + ".XXXXXX";
    if (!mkdtemp(templ.data()))
        return {};
    return templ + "/";
}

::testing::AssertionResult LinesMatch(const std::string& body,
                                      const std::vector<ExpectedLine>& expected)
{
    const std::vector<std::string> lines = SplitLines(body);
    // Runs to the longer list, so a short body and an extra line both fail; the first mismatch
    // ends the check.
    for (size_t i = 0; i < std::max(lines.size(), expected.size()); ++i) {
        if (i >= lines.size())
            return ::testing::AssertionFailure()
                   << "line " << i << " missing, expected " << ::testing::PrintToString(expected[i].text);
        if (i >= expected.size())
            return ::testing::AssertionFailure()
                   << "unexpected line " << i << ": " << ::testing::PrintToString(lines[i]);
        const bool ok = expected[i].pattern
                            ? std::regex_match(lines[i], std::regex(expected[i].text))
                            : lines[i] == expected[i].text;
        if (!ok)
            return ::testing::AssertionFailure()
                   << "line " << i << " is " << ::testing::PrintToString(lines[i]) << ", expected "
                   << (expected[i].pattern ? "pattern " : "") << ::testing::PrintToString(expected[i].text);
    }
    return ::testing::AssertionSuccess();
}

size_t HeaderLength(const std::string& file)
{
    size_t pos = 0;
    // Steps past up to six LFs; a file with fewer counts as all header, e.g. 40 bytes holding
    // three LFs gives 40.
    for (int i = 0; i < 6 && pos != std::string::npos; ++i) {
        pos = file.find('\n', pos);
        if (pos != std::string::npos)
            ++pos;
    }
    return pos == std::string::npos ? file.size() : pos;
}
