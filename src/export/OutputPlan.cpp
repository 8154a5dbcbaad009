/*
 * Works out where the outputs of each input log go and whether an input may be converted at all.
 * PlanOutputs derives each input's output paths from OutputBase and OutputPaths. It refuses an
 * input when one of its outputs would be the same file as any input or events file. It also
 * refuses a later input whose output would land on a place an earlier accepted input already uses.
 * Files and folders are compared by device and inode from stat, so different spellings of one file
 * or folder match.
 */
#include "export/OutputPlan.h"

#include <cerrno>
#include <cstring>
#include <map>
#include <tuple>
#include <utility>

#include <sys/stat.h>

#include "logging/EventMarks.h"

namespace {

bool EndsWithLog(const std::string& name)
{
    // A name of exactly ".log" keeps its extension, so the base never becomes empty; the
    // comparison ignores ASCII case, so "Survey.LOG" loses its extension too.
    if (name.size() <= 4)
        return false;
    std::string end = name.substr(name.size() - 4);
    for (char& c : end)
        c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return end == ".log";
}

// Where an output lands: its folder as a file identity (so "d", "./d" and a
// link to d are one folder) and its name. When the folder cannot be looked
// up, the path as written.
struct Place {
    std::optional<FileId> folder;
    std::string name;
    bool operator<(const Place& other) const
    {
        return std::tie(folder, name) < std::tie(other.folder, other.name);
    }
};

Place PlaceOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    const std::string folder =
        slash == std::string::npos ? std::string(".") : slash == 0 ? std::string("/") : path.substr(0, slash);
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    // When the folder identity is unknown, the name becomes the whole path, so such places match
    // only when spelled identically.
    Place place{IdentityOf(folder), name};
    if (!place.folder)
        place.name = path;
    return place;
}

}  // namespace

std::string OutputBase(const std::string& input, const std::string& outDir)
{
    const size_t slash = input.rfind('/');
    std::string name = slash == std::string::npos ? input : input.substr(slash + 1);
    if (EndsWithLog(name))
        name.resize(name.size() - 4);
    if (!outDir.empty()) {
        std::string dir = outDir;
        if (dir.back() != '/')
            dir += '/';
        return dir + name;
    }
    // Without an output folder the outputs sit beside the input: "data/run.log" gives "data/run",
    // while with outDir "out" it gives "out/run".
    return (slash == std::string::npos ? std::string() : input.substr(0, slash + 1)) + name;
}

std::vector<std::string> OutputPaths(const std::string& input, const OutputChoice& choice)
{
    const std::string base = OutputBase(input, choice.outDir);
    std::vector<std::string> paths;
    if (choice.pingsCsv)
        paths.push_back(base + ".pings.csv");
    if (choice.samplesCsv)
        paths.push_back(base + ".samples.csv");
    if (choice.geojson) {
        paths.push_back(base + ".track.geojson");
        paths.push_back(base + ".pings.geojson");
        paths.push_back(base + ".events.geojson");
    }
    if (choice.gpx)
        paths.push_back(base + ".track.gpx");
    if (choice.png)
        paths.push_back(base + ".echogram.png");
    return paths;
}

std::string OutputFolderProblem(const std::string& dir)
{
    struct stat st {};
    if (::stat(dir.c_str(), &st) != 0)
        return errno == ENOENT ? "does not exist" : std::strerror(errno);
    if (!S_ISDIR(st.st_mode))
        return "is not a folder";
    return {};
}

std::optional<FileId> IdentityOf(const std::string& path)
{
    struct stat st {};
    if (path.empty() || ::stat(path.c_str(), &st) != 0)
        return std::nullopt;
    // stat follows links, so device and inode together identify the file a link points to.
    return FileId{st.st_dev, st.st_ino};
}

ProtectedFiles ProtectInputs(const std::vector<std::string>& inputs)
{
    ProtectedFiles files;
    for (const std::string& path : inputs)
        if (const std::optional<FileId> id = IdentityOf(path))
            files.emplace(*id, "the input " + path);
    // An input's event marks are read with it.
    for (const std::string& path : inputs) {
        // An events file is protected only when it exists, because IdentityOf gives nothing for a
        // missing path.
        const std::string events = EventsPathFor(path);
        if (const std::optional<FileId> id = IdentityOf(events))
            files.emplace(*id, "the events file " + events);
    }
    return files;
}

void ProtectOutputs(ProtectedFiles& files, const std::vector<std::string>& outputs,
                    const std::string& input)
{
    // Paths with no file yet are skipped, since only existing files have an identity.
    for (const std::string& path : outputs)
        if (const std::optional<FileId> id = IdentityOf(path))
            files.emplace(*id, "an output of " + input);
}

std::string ReplacedFile(const std::vector<std::string>& outputs, const ProtectedFiles& files)
{
    for (const std::string& output : outputs) {
        const std::optional<FileId> id = IdentityOf(output);
        if (!id)
            continue;
        // The first output in list order that already is a protected file decides the message.
        if (const auto found = files.find(*id); found != files.end())
            return output + " is " + found->second;
    }
    return {};
}

std::vector<std::string> PlanOutputs(const std::vector<std::string>& inputs,
                                     const OutputChoice& choice)
{
    // An empty verdict means the input may be converted; otherwise the verdict holds the reason
    // for refusing it.
    std::vector<std::string> verdicts(inputs.size());
    if (!choice.outDir.empty()) {
        // A bad output folder refuses every input with the same verdict, before any other check
        // runs.
        const std::string problem = OutputFolderProblem(choice.outDir);
        if (!problem.empty()) {
            for (std::string& verdict : verdicts)
                verdict = "output folder " + choice.outDir + " " + problem;
            return verdicts;
        }
    }
    const ProtectedFiles protect = ProtectInputs(inputs);
    // Output places taken by the inputs accepted so far, and by which.
    std::map<Place, size_t> taken;
    for (size_t i = 0; i < inputs.size(); ++i) {
        std::vector<std::string> outputs = OutputPaths(inputs[i], choice);
        const std::string replaced = ReplacedFile(outputs, protect);
        if (!replaced.empty()) {
            verdicts[i] = replaced + " (the same file); nothing written";
            continue;
        }
        // The image's tile names all start with its base.
        if (choice.png)
            outputs.push_back(OutputBase(inputs[i], choice.outDir) + ".echogram");
        std::vector<Place> places;
        for (const std::string& output : outputs) {
            const Place place = PlaceOf(output);
            const auto found = taken.find(place);
            if (found != taken.end()) {
                verdicts[i] = "its output " + output + " is also an output of " +
                              inputs[found->second] +
                              "; nothing written (convert it on its own or into another --out folder)";
                // Only the first clash is reported; the input is refused and its remaining outputs
                // are not checked.
                break;
            }
            places.push_back(place);
        }
        if (!verdicts[i].empty())
            continue;
        // Places are recorded only after every output has passed, so a refused input blocks no
        // later one; the first input to claim a place keeps it.
        for (const Place& place : places)
            taken.emplace(place, i);
    }
    return verdicts;
}
