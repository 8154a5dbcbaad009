#pragma once
// The exporter's command line, read as the bytes the program was given: on
// Linux a file name need not be valid text in any encoding, so names are
// never decoded, only passed on to the system and escaped when printed.

#include <string>
#include <vector>

struct ExportArguments {
    bool help = false;
    bool version = false;
    bool samples = false;
    bool gpx = false;
    bool geojson = false;
    bool png = false;
    bool mean = false;
    bool simpleAltimeter = false;
    bool quiet = false;
    bool outGiven = false;
    std::string palette = "rainbow-black";
    std::string scale = "db";
    std::string height = "488";
    std::string out;
    // The depth-map survey (see tools/export/SurveyCommand.h); values as given.
    bool surveyGiven = false;
    std::string survey;
    std::string grid;
    std::string contours;
    std::string draft;
    std::string fill;
    std::string soundSpeed;
    std::string tide;
    std::string gpsOffset;
    std::string order;
    std::string maxEdge;
    bool xyz = false;
    bool bag = false;
    bool datumGiven = false;
    std::string datum;
    std::vector<std::string> logs;
    std::string error;  // a usage error, when there is one
};

// `args` without the program name. Options may come before, between and
// after the logs, a value as "--out DIR" or "--out=DIR"; after "--" every
// argument is a log.
ExportArguments ParseExportArguments(const std::vector<std::string>& args);

// The text of --help.
std::string ExportHelpText();
