/*
 * Builds the text of small data logs for tests, with each line ending in CR LF: a fixed file
 * header, one ping record from an EchoPing, NMEA sentences with a right or a flipped checksum, and
 * a GGA fix at 02:04:SS. The file helpers write that text, read it back and test whether a path
 * exists. A log is Header() followed by any number of Ping() records.
 */
#include "LogText.h"

#include <cstdio>
#include <fstream>
#include <sstream>

#include <sys/stat.h>

#include "logging/NmeaChecksum.h"

namespace logtext {

std::string Header()
{
    return "-------------------------------------------------------\r\n"
           "Pelagrix Control Program  [Jan  2 2024 01:00:00]\r\n"
           "-------------------------------------------------------\r\n\r\n"
           "#TimeLocal  20240102 03:00:00.00\r\n"
           "#TimeUTC    20240102 02:00:00.00\r\n";
}

std::string Ping(const EchoPing& p)
{
    std::string s = "#DeviceID 7\r\n";
    s += "#TimeLocal  " + p.localStamp + "\r\n";
    s += "#TimeUTC    " + p.utcStamp + "\r\n";
    // The instrument's own clock, later in the header: not the record's time.
    s += "#TimeLocal  19990101 00:00:00.00\r\n";
    s += "#Ping " + std::to_string(p.number) + "\r\n";
    s += "#Range,m " + p.range + "\r\n";
    s += "#Threshold,% 10\r\n#TVG_Mode 1\r\n#TVG_Gain 6.5\r\n#TVG_Slope 1.00\r\n";
    // A negative headerSamples counts the samples, and any other value is written as is, so
    // headerSamples 5 with three samples gives "#NSamples 5" over three data lines.
    const size_t count = p.headerSamples < 0 ? p.samples.size() : static_cast<size_t>(p.headerSamples);
    s += "#NSamples " + std::to_string(count) + "\r\n#Resolution " + p.resolution + "\r\n";
    s += "#Altitude " + p.altitude + "\r\n#Temperature 12.50\r\n";
    s += "#Pitch,deg 0.5\r\n#Roll,deg -1.5\r\n";
    s += "##DataStart\r\n";
    for (int v : p.samples)
        s += std::to_string(v) + "\r\n";
    // Without "##DataEnd" the record is a ping cut short.
    if (p.complete)
        s += "##DataEnd\r\n";
    return s;
}

std::string Sentence(const std::string& body)
{
    std::string s = body;
    AppendNmeaChecksum(s);
    return s;
}

std::string BadSentence(const std::string& body)
{
    std::string s = Sentence(body);
    // Flip the low checksum digit to another hex digit.
    char& digit = s[s.size() - 3];
    // Any digit but '0' becomes '0' and '0' becomes '1', so the checksum always changes; the digit
    // sits third from the end, just ahead of CR LF.
    digit = digit == '0' ? '1' : '0';
    return s;
}

std::string Gga(int second, const char* lat, const char* lon)
{
    char body[128];
    // A second of 7 gives "020407.00", which is 02:04:07 UTC.
    std::snprintf(body, sizeof body, "$GPGGA,0204%02d.00,%s,N,%s,E,1,09,0.8,2.1,M,44.5,M,,",
                  second, lat, lon);
    return Sentence(body);
}

bool WriteFile(const std::string& path, const std::string& text)
{
    std::ofstream out(path, std::ios::binary);
    out << text;
    return static_cast<bool>(out);
}

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    // Binary mode keeps the CR LF line ends as they are in the file.
    s << in.rdbuf();
    return s.str();
}

bool Exists(const std::string& path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0;
}

}  // namespace logtext
