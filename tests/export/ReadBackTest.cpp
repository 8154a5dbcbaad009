// The exporter's files read back by the tools their users read them with:
// GDAL's ogr2ogr converts each GIS file to a Shapefile and a GeoPackage and
// ogrinfo names the geometry type and the feature count of the result;
// Python's csv module reads the tables. GDAL (gdal-bin) and python3 are
// needed: a missing one fails the test, it is never skipped.

#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "LogText.h"
#include "support/TestPaths.h"

using namespace logtext;

namespace {

struct CommandRun {
    bool started = false;
    int status = -1;
    std::string out;
    std::string err;
};

// Runs `program`; a program that does not start is a failure that names
// the package it comes from.
CommandRun Command(const QString& program, const QStringList& args, const char* package)
{
    QProcess p;
    p.start(program, args);
    CommandRun run;
    run.started = p.waitForStarted(30000);
    if (!run.started) {
        ADD_FAILURE() << program.toStdString() << " did not start (" << p.errorString().toStdString()
                      << "): install " << package;
        return run;
    }
    if (!p.waitForFinished(120000)) {
        ADD_FAILURE() << program.toStdString() << " did not finish";
        return run;
    }
    run.status = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    run.out = p.readAllStandardOutput().toStdString();
    run.err = p.readAllStandardError().toStdString();
    return run;
}

// The text after "KEY: " on its line of `text`, empty when there is none.
std::string Field(const std::string& text, const std::string& key)
{
    const size_t at = text.find(key + ": ");
    if (at == std::string::npos)
        return {};
    const size_t start = at + key.size() + 2;
    return text.substr(start, text.find('\n', start) - start);
}

class ExportReadBack : public ::testing::Test {
protected:
    // The sample log exported once for every case: 246 pings, all with a
    // position, 500 samples each.
    static void SetUpTestSuite()
    {
        s_Dir = std::make_unique<QTemporaryDir>();
        const char* build = std::getenv("PELAGRIX_BUILD_DIR");
        const CommandRun run = Command(QString(build ? build : ".") + "/pelagrix-export",
                                {"--quiet", "--gpx", "--geojson", "--samples", "--out", s_Dir->path(),
                                 QString::fromStdString(SampleLogPath())},
                                "the build's pelagrix-export");
        EXPECT_EQ(run.status, 0) << run.err;
    }
    static void TearDownTestSuite()
    {
        s_Dir.reset();
    }
    static QString Output(const char* suffix) { return s_Dir->path() + "/sample-fixed500-gps" + suffix; }
    static QString Folder() { return s_Dir->path(); }

    static constexpr int kPings = 246;
    static constexpr int kSamples = 500;

private:
    static inline std::unique_ptr<QTemporaryDir> s_Dir;
};

TEST_F(ExportReadBack, EachGisFileConvertsToShapefileAndGeoPackageAsOneGeometryType)
{
    struct Layer {
        const char* file;
        const char* layer;     // the source layer; nullptr: the file's only one
        const char* geometry;  // as ogrinfo names it in a GeoPackage
        const char* shapefileGeometry;  // a Shapefile has one type for lines
        int features;
    };
    const Layer layers[] = {
        {".track.geojson", nullptr, "Line String", "Line String", 1},
        {".pings.geojson", nullptr, "Point", "Point", kPings},
        {".track.gpx", "tracks", "Multi Line String", "Line String", 1},
        {".track.gpx", "track_points", "Point", "Point", kPings},
    };
    struct Format {
        const char* driver;
        const char* target;  // in the folder: a Shapefile folder or a GeoPackage
    };
    const Format formats[] = {{"ESRI Shapefile", "shp"}, {"GPKG", "out.gpkg"}};
    int n = 0;
    for (const Layer& l : layers) {
        for (const Format& f : formats) {
            SCOPED_TRACE(std::string(l.file) + (l.layer ? std::string(" ") + l.layer : "") + " to " +
                         f.driver);
            const QString target = Folder() + "/" + QString::number(n++) + f.target;
            QStringList args = {"-f", f.driver, target, Output(l.file)};
            if (l.layer)
                args << l.layer;
            args << "-nln" << "layer";
            const CommandRun convert = Command("ogr2ogr", args, "gdal-bin");
            ASSERT_EQ(convert.status, 0) << convert.err;
            const CommandRun info = Command("ogrinfo", {"-so", target, "layer"}, "gdal-bin");
            ASSERT_EQ(info.status, 0) << info.err;
            EXPECT_EQ(Field(info.out, "Geometry"),
                      std::string(f.target) == "shp" ? l.shapefileGeometry : l.geometry)
                << info.out;
            EXPECT_EQ(Field(info.out, "Feature Count"), std::to_string(l.features)) << info.out;
        }
    }
}

// Python's csv module reads both tables: every row has the header's fields,
// the values are numbers where numbers belong, and the samples table holds
// each ping's samples numbered from 0.
TEST_F(ExportReadBack, TablesReadWithPythonsCsvModule)
{
    const char* script = R"(
import csv, sys
with open(sys.argv[1], newline='') as f:
    rows = list(csv.reader(f))
header, pings = rows[0], rows[1:]
assert all(len(r) == len(header) for r in pings), 'ragged pings table'
col = {name: i for i, name in enumerate(header)}
for r in pings:
    float(r[col['latitude']]); float(r[col['longitude']]); float(r[col['fix_age_s']])
    assert 0 <= float(r[col['fix_age_s']]) <= 2, r
numbers = [int(r[col['ping']]) for r in pings]
with open(sys.argv[2], newline='') as f:
    reader = csv.DictReader(f)
    fields = reader.fieldnames
    counts = {}
    for r in reader:
        ping, sample = int(r['ping']), int(r['sample'])
        assert sample == counts.get(ping, 0), r
        counts[ping] = sample + 1
        int(r['value'])
assert list(counts) == numbers, 'samples of other pings than the pings table'
print(len(pings), ','.join(fields), min(counts.values()), max(counts.values()))
)";
    const CommandRun run = Command("python3",
                            {"-c", script, Output(".pings.csv"), Output(".samples.csv")}, "python3");
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, std::to_string(kPings) + " ping,sample,value " + std::to_string(kSamples) +
                           " " + std::to_string(kSamples) + "\n");
}

}  // namespace
