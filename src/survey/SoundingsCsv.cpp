/*
 * Writes the survey's soundings table as CSV with CRLF line ends, appending one row per sounding
 * to the caller's string. For four-digit years, times are built by hand into the same text as
 * IsoText. Numbers go through the exporter's fixed-point and integer helpers, and the log name
 * goes through its CSV field quoting.
 */
#include "survey/SoundingsCsv.h"

#include "export/PingCsv.h"
#include "intake/RecordTime.h"
#include "survey/SurveyTime.h"

namespace {

// Digits of `value` (0 or more) in `width` places with leading zeros.
void AppendDigits(std::string& out, int value, int width)
{
    char digits[12];
    // Fills from the last place back, one lowest digit each time; digits beyond width are dropped,
    // so 2024 in width 2 gives 24, and width may not exceed 12.
    for (int i = width - 1; i >= 0; --i) {
        digits[i] = static_cast<char>('0' + value % 10);
        value /= 10;
    }
    out.append(digits, static_cast<size_t>(width));
}

// The same text as IsoText(t, true), without a formatted print per row:
// the table has a million of them.
void AppendUtcTime(std::string& out, const RecordTime& t)
{
    // Years outside 0 to 9999 do not fit four places, so they go to IsoText instead.
    if (t.year < 0 || t.year > 9999) {
        out += IsoText(t, true);
        return;
    }
    AppendDigits(out, t.year, 4);
    out += '-';
    AppendDigits(out, t.month, 2);
    out += '-';
    AppendDigits(out, t.day, 2);
    out += 'T';
    AppendDigits(out, t.hour, 2);
    out += ':';
    AppendDigits(out, t.minute, 2);
    out += ':';
    AppendDigits(out, t.second, 2);
    out += '.';
    AppendDigits(out, t.hundredths, 2);
    out += 'Z';
}

}  // namespace

std::string SoundingsCsvHeader()
{
    return "time_utc,latitude,longitude,easting_m,northing_m,depth_m,log,ping,rejected,"
           "altitude_m,sound_speed_factor,draft_m,water_level_m,fix_age_s\r\n";
}

void AppendSoundingRow(std::string& out, const Sounding& s, const std::string& logName,
                       double draft)
{
    AppendUtcTime(out, RecordTimeAt(s.t));
    out += ',';
    AppendFixed(out, s.latitude, 8);
    out += ',';
    AppendFixed(out, s.longitude, 8);
    out += ',';
    AppendFixed(out, s.easting, 2);
    out += ',';
    AppendFixed(out, s.northing, 2);
    out += ',';
    AppendFixed(out, s.depth, 3);
    out += ',';
    AppendCsvField(out, logName);
    out += ',';
    AppendInteger(out, s.ping);
    // The rejected flag is written as 1 or 0 together with the commas on either side of it.
    out += s.rejected ? ",1," : ",0,";
    AppendFixed(out, s.altitude, 3);
    out += ',';
    AppendFixed(out, s.speedFactor, 6);
    out += ',';
    AppendFixed(out, draft, 3);
    out += ',';
    // The remaining fields use the same helper, so a NaN altitude or fix age also leaves its
    // column empty, as the water level does.
    AppendFixed(out, s.waterLevel, 3);  // empty when not a number
    out += ',';
    AppendFixed(out, s.fixAge, 2);
    out += "\r\n";
}
