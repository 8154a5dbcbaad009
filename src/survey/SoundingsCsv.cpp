#include "survey/SoundingsCsv.h"

#include "export/PingCsv.h"
#include "export/RecordTime.h"
#include "survey/SurveyTime.h"

namespace {

// A CSV field: quoted when it holds a comma, quote or line break.
void AppendField(std::string& out, const std::string& text)
{
    if (text.find_first_of(",\"\r\n") == std::string::npos) {
        out += text;
        return;
    }
    out += '"';
    for (char c : text) {
        if (c == '"')
            out += '"';
        out += c;
    }
    out += '"';
}

}  // namespace

std::string SoundingsCsvHeader()
{
    return "time_utc,latitude,longitude,easting_m,northing_m,depth_m,log,ping,rejected\r\n";
}

void AppendSoundingRow(std::string& out, const Sounding& s, const std::string& logName)
{
    out += IsoText(CalendarOf(s.t), true);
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
    AppendField(out, logName);
    out += ',';
    AppendInteger(out, s.ping);
    out += s.rejected ? ",1\r\n" : ",0\r\n";
}
