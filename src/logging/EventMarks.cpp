/*
 * Keeps a connection's event marks and stores them as a CSV file beside the data log. EventMarkLog
 * collects the marks, and each Add or SetText rewrites the whole file through a temporary file and
 * a rename, with rows built by EventsCsv. Records splits CSV text into records, including quoted
 * line breaks. ParseEventsCsv keeps every row whose number and ping read as numbers.
 * ParseEventsCsvStrictly wants the exact header and fully valid rows; otherwise it reports the
 * first bad line and returns no marks.
 */
#include "logging/EventMarks.h"

#include "logging/CsvText.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string_view>

#include <unistd.h>

namespace {

// Eight columns. The strict reader compares the first non-blank record against this line.
constexpr const char* kHeader = "number,local_time,utc_time,ping,latitude,longitude,altitude_m,text\r\n";

// A text field, safe for a spreadsheet; the readers take the guard off.
std::string Quoted(const std::string& text)
{
    std::string field;
    AppendCsvText(field, text);
    return field;
}

// An absent value gives an empty field; 12.34567 with "%.3f" gives "12.346".
std::string Number(const std::optional<double>& value, const char* format)
{
    if (!value)
        return {};
    char text[48];
    std::snprintf(text, sizeof text, format, *value);
    return text;
}

// One record of the file: its fields (quotes undone), the number of the
// line it starts on, and whether its quotes were all closed. A quoted field
// may hold line breaks, so a record may span lines.
struct Record {
    std::vector<std::string> fields;
    int line = 1;
    bool closed = true;
    // An empty line parses as one empty field, which is what Blank detects.
    bool Blank() const { return fields.size() == 1 && fields[0].empty(); }
};

std::vector<Record> Records(std::string_view text)
{
    std::vector<Record> records;
    Record record;
    record.fields.emplace_back();
    int line = 1;
    bool quoted = false;
    bool any = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        any = true;
        // Line breaks are counted before the quote test, so a break inside quotes still advances
        // the line numbers used in problem reports.
        if (c == '\n')
            ++line;
        if (quoted) {
            // Inside quotes a doubled quote is one literal quote: "a""b" reads as a"b.
            if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') {
                record.fields.back() += '"';
                ++i;
            } else if (c == '"') {
                quoted = false;
            } else {
                record.fields.back() += c;
            }
        } else if (c == '"') {
            quoted = true;
        } else if (c == ',') {
            record.fields.emplace_back();
        } else if (c == '\n') {
            // An unquoted LF ends the record, and the next record starts on the line just counted.
            // CR outside quotes is dropped, so CRLF and LF endings both work.
            records.push_back(std::move(record));
            record = Record{};
            record.fields.emplace_back();
            record.line = line;
            any = false;
        } else if (c != '\r') {
            record.fields.back() += c;
        }
    }
    // Text after the last LF forms a final record, and text that ends in LF adds none. Only this
    // last record can have an open quote, because an open quote takes in the rest of the text.
    if (any) {
        record.closed = !quoted;
        records.push_back(std::move(record));
    }
    return records;
}

std::optional<double> ParseNumber(const std::string& text)
{
    if (text.empty())
        return std::nullopt;
    char* end = nullptr;
    // strtod must use the whole field, so "12abc" is no number.
    const double value = std::strtod(text.c_str(), &end);
    if (end != text.c_str() + text.size())
        return std::nullopt;
    return value;
}

bool FitsInt32(double value)
{
    // NaN fails both comparisons, so "nan" as a number or ping drops the row.
    return value >= std::numeric_limits<int32_t>::min() &&
           value <= std::numeric_limits<int32_t>::max();
}

// Strict readings for ParseEventsCsvStrictly: the whole field, no sign but
// "-", no spaces, "." as decimal point whatever the locale.
std::optional<int64_t> WholeNumber(const std::string& text)
{
    int64_t value = 0;
    const char* end = text.data() + text.size();
    // from_chars reads no leading "+" and no spaces, so "+5" and " 5" are rejected.
    const auto result = std::from_chars(text.data(), end, value);
    if (text.empty() || result.ec != std::errc() || result.ptr != end)
        return std::nullopt;
    return value;
}

std::optional<double> DecimalNumber(const std::string& text)
{
    double value = 0;
    const char* end = text.data() + text.size();
    // The fixed format reads no exponent: "1e-3" stops at "e" and is rejected.
    const auto result = std::from_chars(text.data(), end, value, std::chars_format::fixed);
    if (text.empty() || result.ec != std::errc() || result.ptr != end || !std::isfinite(value))
        return std::nullopt;
    return value;
}

// "2026-12-13 19:27:24", as the program writes the times.
bool IsTimeText(const std::string& text)
{
    static constexpr std::string_view kForm = "0000-00-00 00:00:00";
    if (text.size() != kForm.size())
        return false;
    for (size_t i = 0; i < kForm.size(); ++i) {
        const bool digit = text[i] >= '0' && text[i] <= '9';
        // A '0' in the form stands for any digit; every other character must match exactly.
        if (kForm[i] == '0' ? !digit : text[i] != kForm[i])
            return false;
    }
    const auto at = [&](size_t i) { return (text[i] - '0') * 10 + (text[i + 1] - '0'); };
    // "2026-13-01 00:00:00" passes the pattern but fails on its month.
    return at(5) >= 1 && at(5) <= 12 && at(8) >= 1 && at(8) <= 31 && at(11) <= 23 && at(14) <= 59 &&
           at(17) <= 60;
}

// A field's text in a problem line: quoted, and cut when long.
std::string Shown(const std::string& text)
{
    constexpr size_t kShown = 40;
    // A 50-character field shows its first 40 characters followed by "...".
    return "\"" + (text.size() > kShown ? text.substr(0, kShown) + "..." : text) + "\"";
}

// The mark of a record's fields, or why they are none.
std::optional<EventMark> StrictMark(const std::vector<std::string>& f, std::string& why)
{
    if (f.size() != 8) {
        // For example "1 field, 8 expected" or "9 fields, 8 expected".
        why = std::to_string(f.size()) + (f.size() == 1 ? " field" : " fields") + ", 8 expected";
        return std::nullopt;
    }
    EventMark m;
    const std::optional<int64_t> number = WholeNumber(f[0]);
    const std::optional<int64_t> ping = WholeNumber(f[3]);
    const std::optional<double> latitude = DecimalNumber(f[4]);
    const std::optional<double> longitude = DecimalNumber(f[5]);
    // The checks run in field order, and the first failing one alone sets why. An empty UTC time,
    // latitude, longitude or altitude is allowed, but latitude and longitude must be both present
    // or both absent.
    if (!number || *number < 1 || *number > std::numeric_limits<int>::max())
        why = "the mark number " + Shown(f[0]) + " is not a whole number from 1";
    else if (!IsTimeText(f[1]))
        why = "the local time " + Shown(f[1]) + " is not YYYY-MM-DD hh:mm:ss";
    else if (!f[2].empty() && !IsTimeText(f[2]))
        why = "the UTC time " + Shown(f[2]) + " is not YYYY-MM-DD hh:mm:ss";
    else if (!ping || *ping < std::numeric_limits<int32_t>::min() ||
             *ping > std::numeric_limits<int32_t>::max())
        why = "the ping number " + Shown(f[3]) + " is not a whole number";
    else if (!f[4].empty() && (!latitude || std::fabs(*latitude) > 90))
        why = "the latitude " + Shown(f[4]) + " is not a number from -90 to 90";
    else if (!f[5].empty() && (!longitude || std::fabs(*longitude) > 180))
        why = "the longitude " + Shown(f[5]) + " is not a number from -180 to 180";
    else if (f[4].empty() != f[5].empty())
        why = f[4].empty() ? "a longitude without a latitude" : "a latitude without a longitude";
    else if (!f[6].empty() && !DecimalNumber(f[6]))
        why = "the altitude " + Shown(f[6]) + " is not a number";
    // why arrives empty from ParseEventsCsvStrictly, so any text here means a check failed.
    if (!why.empty())
        return std::nullopt;
    m.number = static_cast<int>(*number);
    m.localTime = f[1];
    m.utcTime = f[2];
    m.ping = static_cast<int32_t>(*ping);
    m.latitude = latitude;
    m.longitude = longitude;
    // An empty altitude field reads as absent.
    m.altitudeM = DecimalNumber(f[6]);
    m.text = CsvTextRead(f[7]);
    return m;
}

}  // namespace

std::string EventsCsv(const std::vector<EventMark>& marks)
{
    std::string csv = kHeader;
    for (const EventMark& m : marks) {
        // Number columns go out bare, and text columns go through AppendCsvText, so times and text
        // get the formula guard and quotes where needed.
        csv += std::to_string(m.number) + "," + Quoted(m.localTime) + "," + Quoted(m.utcTime) + "," +
               std::to_string(m.ping) + "," + Number(m.latitude, "%.7f") + "," +
               Number(m.longitude, "%.7f") + "," + Number(m.altitudeM, "%.3f") + "," + Quoted(m.text) +
               "\r\n";
    }
    return csv;
}

std::vector<EventMark> ParseEventsCsv(const std::string& text)
{
    std::vector<EventMark> marks;
    for (const Record& record : Records(text)) {
        const std::vector<std::string>& f = record.fields;
        // Rows with fewer than 8 fields are skipped, and extra fields are ignored. The header row
        // fails on "number" and is skipped in the same way.
        if (f.size() < 8)
            continue;
        const std::optional<double> number = ParseNumber(f[0]);
        const std::optional<double> ping = ParseNumber(f[3]);
        // A number an int cannot hold (1e300, nan) is no mark: converting
        // it is undefined.
        if (!number || !ping || !FitsInt32(*number) || !FitsInt32(*ping))
            continue;
        EventMark m;
        m.number = static_cast<int>(*number);
        m.localTime = f[1];
        m.utcTime = f[2];
        m.ping = static_cast<int32_t>(*ping);
        m.latitude = ParseNumber(f[4]);
        m.longitude = ParseNumber(f[5]);
        m.altitudeM = ParseNumber(f[6]);
        m.text = CsvTextRead(f[7]);
        marks.push_back(m);
    }
    return marks;
}

EventsCsvCheck ParseEventsCsvStrictly(const std::string& text)
{
    EventsCsvCheck check;
    std::string_view body = text;
    if (body.starts_with("\xef\xbb\xbf"))
        body.remove_prefix(3);  // a byte order mark left by an editor
    // The header's fields come from parsing kHeader itself, so the comparison sees the same
    // splitting and CR handling as the file does.
    static const std::vector<std::string> kHeaderFields = Records(kHeader).front().fields;
    bool header = false;
    for (const Record& record : Records(body)) {
        std::string why;
        // Blank lines anywhere, including before the header, are passed over.
        if (record.Blank())
            continue;
        if (!record.closed) {
            why = "a quote is not closed";
        } else if (!header) {
            header = record.fields == kHeaderFields;
            if (!header)
                why = "not the events header \"" + std::string(kHeader, std::strlen(kHeader) - 2) + "\"";
        } else if (std::optional<EventMark> mark = StrictMark(record.fields, why)) {
            check.marks.push_back(std::move(*mark));
        }
        if (!why.empty()) {
            // One problem voids the whole file: no marks are returned, only the line and reason of
            // the first problem.
            check.marks.clear();
            check.problem = "line " + std::to_string(record.line) + ": " + why;
            break;
        }
    }
    return check;
}

std::string EventsPathFor(const std::string& logPath)
{
    std::string base = logPath;
    const size_t slash = base.rfind('/');
    const size_t dot = base.rfind('.');
    // Only a dot after the last slash starts an extension: "/x/run.log" gives "/x/run.events.csv",
    // and "/x.d/run" gives "/x.d/run.events.csv".
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash))
        base.erase(dot);
    return base + ".events.csv";
}

void EventMarkLog::Begin(const std::string& logPath)
{
    // With no log path the marks are kept in memory only, and Write returns true without touching
    // a file. m_NextNumber is not reset here.
    m_Path = logPath.empty() ? std::string() : EventsPathFor(logPath);
    m_Marks.clear();
}

bool EventMarkLog::Add(const EventMark& mark, std::string& problem)
{
    m_Marks.push_back(mark);
    // Numbering continues from the mark just added, even when its number is lower than an earlier
    // one.
    m_NextNumber = mark.number + 1;
    return Write(problem);
}

bool EventMarkLog::SetText(int number, const std::string& text, std::string& problem)
{
    for (EventMark& m : m_Marks) {
        if (m.number == number) {
            m.text = text;
            return Write(problem);
        }
    }
    // An unknown number changes nothing and reports no problem.
    return true;
}

void EventMarkLog::LoadPlayed(const std::vector<EventMark>& marks)
{
    // Maps each ping to its mark number; when two marks share a ping, the later one in the list
    // wins.
    m_Played.clear();
    for (const EventMark& mark : marks)
        m_Played[mark.ping] = mark.number;
}

std::optional<int> EventMarkLog::PlayedMarkAt(int32_t pingNumber) const
{
    const auto it = m_Played.find(pingNumber);
    if (it == m_Played.end())
        return std::nullopt;
    return it->second;
}

bool EventMarkLog::Write(std::string& problem) const
{
    if (m_Path.empty())
        return true;
    const std::string temporary = m_Path + ".part";
    const std::string csv = EventsCsv(m_Marks);
    // The file is written under ".part" and renamed over m_Path only after the flush, fsync and
    // close all succeed, so m_Path holds either the old whole file or the new one.
    std::FILE* file = std::fopen(temporary.c_str(), "wb");
    bool ok = file != nullptr;
    if (ok)
        ok = std::fwrite(csv.data(), 1, csv.size(), file) == csv.size();
    if (file) {
        // Each step runs even after an earlier one failed, so the stream is always closed, and ok
        // stays false once any step has failed.
        ok = std::fflush(file) == 0 && ok;
        ok = ::fsync(::fileno(file)) == 0 && ok;
        ok = std::fclose(file) == 0 && ok;
    }
    if (ok)
        ok = std::rename(temporary.c_str(), m_Path.c_str()) == 0;
    if (!ok) {
        problem = m_Path + ": " + std::strerror(errno);
        // The temporary file is removed, and m_Path keeps its previous contents.
        std::remove(temporary.c_str());
    }
    return ok;
}

void EventMarkLog::NotePosition(double latitude, double longitude, int64_t nowMs)
{
    m_Position = Position{latitude, longitude};
    m_PositionMs = nowMs;
}

std::optional<EventMarkLog::Position> EventMarkLog::FreshPosition(int64_t nowMs) const
{
    // A position exactly kFreshPositionMs old still counts; with no position noted yet, nothing is
    // returned.
    if (!m_Position || nowMs - m_PositionMs > kFreshPositionMs)
        return std::nullopt;
    return m_Position;
}
