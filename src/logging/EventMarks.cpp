#include "logging/EventMarks.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include <unistd.h>

namespace {

constexpr const char* kHeader = "number,local_time,utc_time,ping,latitude,longitude,altitude_m,text\r\n";

std::string Quoted(const std::string& text)
{
    if (text.find_first_of(",\"\r\n") == std::string::npos)
        return text;
    std::string quoted = "\"";
    for (char c : text) {
        if (c == '"')
            quoted += '"';
        quoted += c;
    }
    return quoted + "\"";
}

std::string Number(const std::optional<double>& value, const char* format)
{
    if (!value)
        return {};
    char text[48];
    std::snprintf(text, sizeof text, format, *value);
    return text;
}

// The fields of one CSV line (quotes undone).
std::vector<std::string> Fields(const std::string& line)
{
    std::vector<std::string> fields(1);
    bool quoted = false;
    for (size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (quoted) {
            if (c == '"' && i + 1 < line.size() && line[i + 1] == '"') {
                fields.back() += '"';
                ++i;
            } else if (c == '"') {
                quoted = false;
            } else {
                fields.back() += c;
            }
        } else if (c == '"') {
            quoted = true;
        } else if (c == ',') {
            fields.emplace_back();
        } else if (c != '\r' && c != '\n') {
            fields.back() += c;
        }
    }
    return fields;
}

std::optional<double> ParseNumber(const std::string& text)
{
    if (text.empty())
        return std::nullopt;
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    if (end != text.c_str() + text.size())
        return std::nullopt;
    return value;
}

}  // namespace

std::string EventsCsv(const std::vector<EventMark>& marks)
{
    std::string csv = kHeader;
    for (const EventMark& m : marks) {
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
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        // A note may hold line breaks inside its quotes.
        while (std::count(line.begin(), line.end(), '"') % 2 != 0) {
            std::string more;
            if (!std::getline(in, more))
                break;
            line += "\n" + more;
        }
        const std::vector<std::string> f = Fields(line);
        if (f.size() < 8)
            continue;
        const std::optional<double> number = ParseNumber(f[0]);
        const std::optional<double> ping = ParseNumber(f[3]);
        if (!number || !ping)
            continue;
        EventMark m;
        m.number = static_cast<int>(*number);
        m.localTime = f[1];
        m.utcTime = f[2];
        m.ping = static_cast<int32_t>(*ping);
        m.latitude = ParseNumber(f[4]);
        m.longitude = ParseNumber(f[5]);
        m.altitudeM = ParseNumber(f[6]);
        m.text = f[7];
        marks.push_back(m);
    }
    return marks;
}

std::string EventsPathFor(const std::string& logPath)
{
    std::string base = logPath;
    const size_t slash = base.rfind('/');
    const size_t dot = base.rfind('.');
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash))
        base.erase(dot);
    return base + ".events.csv";
}

void EventMarkLog::Begin(const std::string& logPath)
{
    m_Path = logPath.empty() ? std::string() : EventsPathFor(logPath);
    m_Marks.clear();
}

bool EventMarkLog::Add(const EventMark& mark, std::string& problem)
{
    m_Marks.push_back(mark);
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
    return true;
}

void EventMarkLog::LoadPlayed(const std::string& eventsText)
{
    m_Played.clear();
    for (const EventMark& mark : ParseEventsCsv(eventsText))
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
    std::FILE* file = std::fopen(temporary.c_str(), "wb");
    bool ok = file != nullptr;
    if (ok)
        ok = std::fwrite(csv.data(), 1, csv.size(), file) == csv.size();
    if (file) {
        ok = std::fflush(file) == 0 && ok;
        ok = ::fsync(::fileno(file)) == 0 && ok;
        ok = std::fclose(file) == 0 && ok;
    }
    if (ok)
        ok = std::rename(temporary.c_str(), m_Path.c_str()) == 0;
    if (!ok) {
        problem = m_Path + ": " + std::strerror(errno);
        std::remove(temporary.c_str());
    }
    return ok;
}
