/*
 * Builds the pings and samples tables by appending to a caller's string. Every number goes through
 * std::to_chars, so the decimal point is "." whatever the locale, and a non-finite value becomes
 * an empty field. A pings row follows the column order of PingCsvHeader, with a comma after every
 * field but the last and CR LF at the end.
 */
#include "export/PingCsv.h"

#include <charconv>
#include <cmath>

#include "export/TrackWriter.h"
#include "logging/CsvText.h"

namespace {

const char* KindName(PingKind kind)
{
    switch (kind) {
    case PingKind::Echosounder:
        return "echo";
    case PingKind::NmeaAltimeter:
        return "nmea";
    case PingKind::SimpleAltimeter:
        return "simple";
    }
    // Reached only for a value outside the enumerators, which leaves the kind field empty.
    return "";
}

// Shortest round-trip text of a double value.
void AppendShortest(std::string& out, double value)
{
    if (!std::isfinite(value))
        return;  // an empty field rather than "inf" or "nan"
    // 32 bytes hold the longest shortest form of a double, such as -1.2345678901234567e-308.
    char text[32];
    const auto result = std::to_chars(text, text + sizeof text, value);
    out.append(text, result.ptr);
}

// The marks' texts joined by ";", each line break (CR LF, CR or LF) a space.
std::string MarkTexts(std::span<const EventMark* const> marks)
{
    std::string texts;
    for (size_t i = 0; i < marks.size(); ++i) {
        if (i > 0)
            texts += ';';
        const std::string& text = marks[i]->text;
        for (size_t k = 0; k < text.size(); ++k) {
            // A CR before an LF is skipped, so the pair becomes one space; "a\r\nb" gives "a b",
            // while "a\n\nb" gives "a  b".
            if (text[k] == '\r' && k + 1 < text.size() && text[k + 1] == '\n')
                continue;
            texts += text[k] == '\r' || text[k] == '\n' ? ' ' : text[k];
        }
    }
    return texts;
}

}  // namespace

void AppendCsvField(std::string& out, const std::string& text)
{
    AppendCsvText(out, text);
}

void AppendFloat(std::string& out, float value)
{
    if (!std::isfinite(value))
        return;
    char text[32];
    const auto result = std::to_chars(text, text + sizeof text, value);
    out.append(text, result.ptr);
}

void AppendFixed(std::string& out, double value, int decimals)
{
    if (!std::isfinite(value))
        return;
    char text[64];
    const auto result =
        std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, decimals);
    out.append(text, result.ptr);
}

void AppendInteger(std::string& out, int64_t value)
{
    // 24 bytes fit the 20 characters of the most negative int64_t.
    char text[24];
    const auto result = std::to_chars(text, text + sizeof text, value);
    out.append(text, result.ptr);
}

std::string PingCsvHeader()
{
    return "ping,kind,time_local,time_utc,latitude,longitude,fix_age_s,altitude_m,"
           "temperature_c,pitch_deg,roll_deg,range_m,samples,gain_db,tvg_mode,tvg_slope,"
           "threshold_pct,device_id,event,event_text\r\n";
}

void AppendPingCsvRow(std::string& out, const ExportPing& ping,
                      std::span<const EventMark* const> marks)
{
    const DeviceParamsRecord& p = *ping.params;
    AppendInteger(out, p.Ping);
    out += ',';
    out += KindName(ping.kind);
    out += ',';
    if (ping.local)
        out += IsoText(*ping.local, false);
    out += ',';
    if (ping.utc)
        out += IsoText(*ping.utc, true);
    out += ',';
    // Without a position both coordinates stay empty, and the comma between them is still written
    // so the row keeps its column count.
    if (ping.position) {
        AppendFixed(out, ping.position->latitude, 8);
        out += ',';
        AppendFixed(out, ping.position->longitude, 8);
    } else {
        out += ',';
    }
    out += ',';
    if (ping.position)
        AppendFixed(out, ping.position->fixAge, 2);
    out += ',';
    // A ping without a detected bottom leaves the depth empty.
    const double depth = PingDepth(ping);
    if (std::isfinite(depth))
        AppendShortest(out, depth);
    out += ',';
    AppendFloat(out, p.Temperature);
    out += ',';
    AppendFloat(out, p.Pitch_deg);
    out += ',';
    AppendFloat(out, p.Roll_deg);
    out += ',';
    // Range is stored in millimetres: 12500 becomes 12.5.
    AppendShortest(out, p.Range_mm / 1000.0);
    out += ',';
    // The sample count is written for echosounder pings only; other kinds leave it empty.
    if (ping.kind == PingKind::Echosounder)
        AppendInteger(out, ping.receivedSamples);
    out += ',';
    AppendFloat(out, p.TVG_Gain);
    out += ',';
    AppendInteger(out, p.TVG_Mode);
    out += ',';
    AppendFloat(out, p.TVG_Slope);
    out += ',';
    AppendInteger(out, p.Threshold);
    out += ',';
    AppendInteger(out, p.DeviceID);
    out += ',';
    // Mark numbers are joined by ";" in the span's order: marks 3 and 7 give "3;7", and their
    // texts fill the next column the same way.
    for (size_t i = 0; i < marks.size(); ++i) {
        if (i > 0)
            out += ';';
        AppendInteger(out, marks[i]->number);
    }
    out += ',';
    AppendCsvField(out, MarkTexts(marks));
    out += "\r\n";
}

std::string SamplesCsvHeader()
{
    return "ping,sample,value\r\n";
}

void AppendSamplesCsvRows(std::string& out, const ExportPing& ping)
{
    // The "PING," prefix is built once and repeated for every sample: ping 42 with values 10 and
    // 11 gives "42,0,10" and "42,1,11".
    std::string number;
    AppendInteger(number, ping.params->Ping);
    number += ',';
    for (int32_t i = 0; i < ping.sampleCount; ++i) {
        out += number;
        AppendInteger(out, i);
        out += ',';
        AppendInteger(out, ping.samples[i]);
        out += "\r\n";
    }
}
