#pragma once
// The output names of the exporter's inputs, and the checks made before
// anything is written: an output must never be one of the inputs (the same
// file by another name: a symbolic link either way, a hard link), and two
// inputs of one run must never write the same output. Names are bytes.

#include <compare>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <sys/types.h>

// Which outputs an input gets, and where.
struct OutputChoice {
    bool pingsCsv = true;
    bool samplesCsv = false;
    bool geojson = true;  // NAME.track.geojson, NAME.pings.geojson (and NAME.events.geojson)
    bool gpx = false;
    bool png = false;
    std::string outDir;  // empty: beside the input
};

// "DIR/NAME": the input's name without a ".log" ending (any case), in
// `outDir` or beside the input.
std::string OutputBase(const std::string& input, const std::string& outDir);

// The outputs of `input` whose names are known before reading: the tables,
// the tracks, the event marks' points (written only when there are marks
// with a place, but checked always) and, with an image, its single-tile name.
std::vector<std::string> OutputPaths(const std::string& input, const OutputChoice& choice);

// Empty when `dir` is a folder; else why it cannot take the outputs.
std::string OutputFolderProblem(const std::string& dir);

// A file as the system knows it: device and inode, links followed.
struct FileId {
    dev_t device = 0;
    ino_t inode = 0;
    auto operator<=>(const FileId&) const = default;
};
std::optional<FileId> IdentityOf(const std::string& path);

// Files no output may replace, by identity, each with what it is ("the
// input a.log", "the events file a.events.csv", "an output of a.log"): the
// inputs and their events files. The inputs are looked up once for a
// run, so a batch of many inputs stays linear; the outputs of each input
// converted join them, so a later output name that reaches an earlier
// output (another spelling on a file system that ignores case) is caught.
using ProtectedFiles = std::map<FileId, std::string>;
ProtectedFiles ProtectInputs(const std::vector<std::string>& inputs);
void ProtectOutputs(ProtectedFiles& files, const std::vector<std::string>& outputs,
                    const std::string& input);

// Empty when no output is one of `files`; else "OUTPUT is WHAT" for the
// first that is.
std::string ReplacedFile(const std::vector<std::string>& outputs, const ProtectedFiles& files);

// Every input of a run checked before the first is converted: for each, in
// order, empty when it may be converted, else why not. An input whose
// outputs are those of an earlier input that may be converted is refused,
// so nothing is ever overwritten by a later input of the same run.
std::vector<std::string> PlanOutputs(const std::vector<std::string>& inputs,
                                     const OutputChoice& choice);
