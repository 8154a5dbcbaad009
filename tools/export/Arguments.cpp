/*
 * Turns the exporter's argument list into an ExportArguments record and writes the --help text,
 * both driven by the one option table kOptions. ParseExportArguments walks the arguments once. It
 * looks each option up by long or one-letter name with Find, takes its value inline or from the
 * next argument when the table gives it a value name, and stores it through Set. The first usage
 * error stops the walk. ExportHelpText lists the same table, so an entry added there is shown and
 * accepted, but it has an effect only once Set has a branch for its name.
 */
#include "Arguments.h"

#include <algorithm>
#include <array>

namespace {

// One command-line option: the parser reads name, shortName and value, and the help text prints
// all four.
struct Option {
    const char* name;   // without "--"
    char shortName;     // 0 when none
    const char* value;  // name of its value; nullptr for a switch
    const char* help;
};

// The order of the entries is the order of the option list in --help.
constexpr std::array<Option, 26> kOptions{{
    {"samples", 0, nullptr,
     "Also write NAME.samples.csv: one row per sample, columns ping,sample,value (sample from 0)."},
    {"gpx", 0, nullptr,
     "Write NAME.track.gpx (GPX 1.1, a point per ping with its depth) instead of GeoJSON."},
    {"geojson", 0, nullptr, "Write the GeoJSON files too when --gpx is given."},
    {"png", 0, nullptr, "Also write the echogram as NAME.echogram.png (tiles of at most 8000 pings)."},
    {"palette", 0, "name",
     "Palette of the image: rainbow-black (default), rainbow-white, gray, gray-inverse."},
    {"scale", 0, "scale", "Amplitude scale of the image: db (default) or linear."},
    {"mean", 0, nullptr, "Image pixels show the mean of their depth span, not the maximum."},
    {"height", 0, "pixels", "Image height in pixels (default 488)."},
    {"simple-altimeter", 0, nullptr,
     "Read plain number lines as simple altimeter pings (found out from the file when not given)."},
    {"out", 0, "dir", "Write the outputs into DIR instead of beside each input."},
    {"survey", 0, "name",
     "Read all LOGs as one depth survey: NAME.soundings.csv, NAME.depth.tif and NAME.depth.png."},
    {"grid", 0, "metres", "Cell size of the survey's depth grid (needed with --survey)."},
    {"contours", 0, "metres", "Also write depth contours this many metres apart as NAME.contours.gpkg."},
    {"draft", 0, "metres", "Transducer depth below the surface, added to each depth (default 0)."},
    {"sound-speed", 0, "m/s",
     "Mean sound speed of the water: altitudes are scaled by it over the instrument's "
     "(its #SoundSpeed, else 1500 m/s). Without it no scaling."},
    {"tide", 0, "file",
     "Water level above chart datum over time (CSV time_utc,level_m, ISO 8601 UTC times), "
     "subtracted from each depth; soundings outside its times stay out of the grid."},
    {"gps-offset", 0, "seconds", "Seconds added to the GPS fixes' times before pings are placed."},
    {"order", 0, "order",
     "IHO S-44 order of the survey's uncertainty: exclusive, special, 1a (default), 1b or 2."},
    {"fill", 0, "metres", "Grid cells farther than this from any sounding stay empty (default 3 cells)."},
    {"max-edge", 0, "metres",
     "No grid cell is interpolated across a triangle with an edge longer than this "
     "(default: twice the median spacing between neighbouring lines)."},
    {"xyz", 0, nullptr,
     "Also write NAME.xyz (easting northing depth of each filled cell) and the soundings as "
     "points in NAME.soundings.gpkg."},
    {"bag", 0, nullptr,
     "Also write NAME.bag (Bathymetry Attributed Grid: elevation up, the negated depth, and "
     "uncertainty)."},
    {"datum", 0, "name",
     "Name of the vertical datum the depths are reduced to (default \"chart datum\" with --tide)."},
    {"quiet", 0, nullptr, "No progress line and no summary."},
    {"help", 'h', nullptr, "Displays help on commandline options."},
    {"version", 'v', nullptr, "Displays version information."},
}};

// Stores one recognised option by its long name. Switches set their flag and ignore value; options
// with a value keep the text as given, unchecked here. out, survey and datum also set a given
// flag, so an empty value such as "--out=" can be told apart from the option not given at all.
void Set(ExportArguments& a, const std::string& name, const std::string& value)
{
    if (name == "samples") a.samples = true;
    else if (name == "gpx") a.gpx = true;
    else if (name == "geojson") a.geojson = true;
    else if (name == "png") a.png = true;
    else if (name == "palette") a.palette = value;
    else if (name == "scale") a.scale = value;
    else if (name == "mean") a.mean = true;
    else if (name == "height") a.height = value;
    else if (name == "simple-altimeter") a.simpleAltimeter = true;
    else if (name == "out") { a.out = value; a.outGiven = true; }
    else if (name == "survey") { a.survey = value; a.surveyGiven = true; }
    else if (name == "grid") a.grid = value;
    else if (name == "contours") a.contours = value;
    else if (name == "draft") a.draft = value;
    else if (name == "fill") a.fill = value;
    else if (name == "sound-speed") a.soundSpeed = value;
    else if (name == "tide") a.tide = value;
    else if (name == "gps-offset") a.gpsOffset = value;
    else if (name == "order") a.order = value;
    else if (name == "max-edge") a.maxEdge = value;
    else if (name == "xyz") a.xyz = true;
    else if (name == "bag") a.bag = true;
    else if (name == "datum") { a.datum = value; a.datumGiven = true; }
    else if (name == "quiet") a.quiet = true;
    else if (name == "help") a.help = true;
    else if (name == "version") a.version = true;
}

// Compares against both the long name and the short letter without knowing which form was typed,
// so "--h" finds help just as "-h" does.
const Option* Find(const std::string& name)
{
    for (const Option& o : kOptions)
        if (name == o.name || (name.size() == 1 && name[0] == o.shortName))
            return &o;
    return nullptr;
}

}  // namespace

ExportArguments ParseExportArguments(const std::vector<std::string>& args)
{
    ExportArguments a;
    bool optionsEnd = false;
    // Ends at the first error; a then holds whatever was gathered so far, so callers look at error
    // before anything else.
    for (size_t i = 0; i < args.size() && a.error.empty(); ++i) {
        const std::string& arg = args[i];
        // A lone "-", any argument not starting with '-' and everything after "--" counts as a
        // log.
        if (optionsEnd || arg.size() < 2 || arg[0] != '-') {
            a.logs.push_back(arg);
            continue;
        }
        if (arg == "--") {
            optionsEnd = true;
            continue;
        }
        const bool isLong = arg[1] == '-';
        std::string name = arg.substr(isLong ? 2 : 1);
        std::string value;
        bool inlineValue = false;
        // Only long options split at the first '='. "--out=a=b" gives the name out and the value
        // "a=b", while "-h=x" keeps "h=x" as its name and fails the lookup below.
        if (const size_t eq = name.find('='); isLong && eq != std::string::npos) {
            value = name.substr(eq + 1);
            name.resize(eq);
            inlineValue = true;
        }
        const Option* option = Find(name);
        // A short option must be exactly one letter, so bundles such as "-hv" are unknown options.
        if (!option || (!isLong && name.size() != 1)) {
            a.error = "unknown option " + arg;
            break;
        }
        // The next argument is taken as the value even when it starts with '-': "--out --quiet"
        // sets out to "--quiet".
        if (option->value && !inlineValue) {
            if (i + 1 >= args.size()) {
                a.error = "missing value after " + arg;
                break;
            }
            value = args[++i];
        } else if (!option->value && inlineValue) {
            a.error = "option --" + name + " takes no value";
            break;
        }
        // Passes option->name rather than the typed name, so "-h" and "--help" reach the same
        // branch of Set. A repeated option overwrites the earlier value.
        Set(a, option->name, value);
    }
    return a;
}

std::string ExportHelpText()
{
    std::string text =
        "Usage: pelagrix-export [options] LOG...\n"
        "       pelagrix-export --survey NAME --grid CELL [--contours STEP] [--draft METRES] "
        "[--sound-speed M/S] [--tide FILE] [--gps-offset SECONDS] [--order ORDER] [--fill METRES] "
        "[--max-edge METRES] [--xyz] [--bag] [--datum NAME] [--out DIR] "
        "LOG...\n"
        "Converts Pelagrix data logs into NAME.pings.csv (one row per ping), "
        "NAME.track.geojson (GPS track, a LineString), NAME.pings.geojson (a Point per "
        "ping) and, on request, NAME.samples.csv, NAME.track.gpx and NAME.echogram.png. "
        "The event marks of NAME.events.csv beside a log go into the pings table and, "
        "those with a place, into NAME.events.geojson and the GPX as waypoints.\n"
        "A ping's position is the GPS position at its time: interpolated between the "
        "fixes around it when both are within 2 s, else the newest fix not older than "
        "2 s, else none. With --survey the logs together become one depth map: the "
        "soundings, a GeoTIFF depth grid in the UTM zone of the survey, its picture and, "
        "on request, depth contours. A survey depth, positive down below chart datum, is "
        "altitude * (sound speed / instrument's sound speed) + draft - water level.\n\n"
        "Options:\n";
    for (const Option& o : kOptions) {
        std::string left = "  ";
        if (o.shortName)
            left += std::string("-") + o.shortName + ", ";
        left += std::string("--") + o.name;
        if (o.value)
            left += std::string(" <") + o.value + ">";
        // Pads the left column to 26 characters, or to two spaces past a longer one. For example,
        // "  --max-edge <metres>" is 21 characters and gets 5 spaces before its help.
        left.resize(std::max<size_t>(left.size() + 2, 26), ' ');
        text += left + o.help + "\n";
    }
    return text + "\nArguments:\n  LOG                     Data log files to convert.\n";
}
