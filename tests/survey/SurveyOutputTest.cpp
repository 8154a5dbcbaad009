// Surveys over a known sea floor, made from generated data logs and read
// back with GDAL: the grid's coordinate system and cells, its depth against
// the floor, the spikes kept out of it, the contours' levels and places,
// and no depth far from where the boat went.

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <gdal.h>
#include <ogr_api.h>
#include <ogr_srs_api.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "SurveyScene.h"
#include "survey/Survey.h"

namespace {

class CountingObserver : public ExportObserver {
public:
    void Problem(const std::string& input, int64_t, const std::string& text) override
    {
        problems.push_back(input + ": " + text);
    }
    std::vector<std::string> problems;
};

double Plane(double east, double north)
{
    return 8.0 + 0.02 * east + 0.01 * north;
}

double Bowl(double east, double north)
{
    const double de = east - 100.0, dn = north - 80.0;
    return 14.0 - (de * de + dn * dn) / 1500.0;
}

struct Scene {
    const char* what;
    double originLat, originLon;
    sim::SeaFloor floor;
    double spacing;  // between the lines
    int lines;
    double cell;
    double fill;     // NaN: the default
    double draft;
    double contours;
    int logs;        // the path split into this many logs
    std::vector<std::pair<int64_t, double>> spikes;
    std::vector<std::pair<double, double>> gpsGaps;
    int epsg;
};

// The grid read back with GDAL, and positions in it as the scene's metres.
class GridFile {
public:
    explicit GridFile(const std::string& path) : m_Ds(GDALOpen(path.c_str(), GA_ReadOnly))
    {
        if (!m_Ds)
            return;
        GDALGetGeoTransform(m_Ds, m_Transform);
        cols = GDALGetRasterXSize(m_Ds);
        rows = GDALGetRasterYSize(m_Ds);
        GDALRasterBandH band = GDALGetRasterBand(m_Ds, 1);
        type = GDALGetRasterDataType(band);
        int hasNoData = 0;
        noData = GDALGetRasterNoDataValue(band, &hasNoData);
        if (!hasNoData)
            noData = NAN;
        depth.resize(static_cast<size_t>(cols) * rows);
        if (GDALRasterIO(band, GF_Read, 0, 0, cols, rows, depth.data(), cols, rows, GDT_Float32,
                         0, 0) != CE_None)
            depth.clear();
        OGRSpatialReferenceH srs = GDALGetSpatialRef(m_Ds);
        if (srs) {
            const char* code = OSRGetAuthorityCode(srs, nullptr);
            epsg = code ? std::atoi(code) : 0;
            m_Utm = OSRClone(srs);
            OSRSetAxisMappingStrategy(m_Utm, OAMS_TRADITIONAL_GIS_ORDER);
            m_Wgs84 = OSRNewSpatialReference(nullptr);
            OSRImportFromEPSG(m_Wgs84, 4326);
            OSRSetAxisMappingStrategy(m_Wgs84, OAMS_TRADITIONAL_GIS_ORDER);
            m_ToGeo = OCTNewCoordinateTransformation(m_Utm, m_Wgs84);
            m_ToUtm = OCTNewCoordinateTransformation(m_Wgs84, m_Utm);
        }
    }
    ~GridFile()
    {
        if (m_ToGeo)
            OCTDestroyCoordinateTransformation(m_ToGeo);
        if (m_ToUtm)
            OCTDestroyCoordinateTransformation(m_ToUtm);
        if (m_Utm)
            OSRDestroySpatialReference(m_Utm);
        if (m_Wgs84)
            OSRDestroySpatialReference(m_Wgs84);
        if (m_Ds)
            GDALClose(m_Ds);
    }
    GridFile(const GridFile&) = delete;
    GridFile& operator=(const GridFile&) = delete;

    bool Ok() const { return m_Ds && !depth.empty() && m_ToGeo && m_ToUtm; }
    double CellWidth() const { return m_Transform[1]; }
    double CellHeight() const { return m_Transform[5]; }
    bool NorthUp() const { return m_Transform[2] == 0.0 && m_Transform[4] == 0.0; }

    // Scene metres of a grid position.
    void GridToScene(double x, double y, const sim::LocalFrame& frame, double& east,
                     double& north) const
    {
        OCTTransform(m_ToGeo, 1, &x, &y, nullptr);
        frame.FromGeo(y, x, east, north);
    }
    // Scene metres of a cell's centre.
    void CellToScene(int col, int row, const sim::LocalFrame& frame, double& east, double& north) const
    {
        GridToScene(m_Transform[0] + (col + 0.5) * m_Transform[1],
                    m_Transform[3] + (row + 0.5) * m_Transform[5], frame, east, north);
    }
    // The easting and northing of scene metres.
    void SceneToGrid(double east, double north, const sim::LocalFrame& frame, double& x, double& y) const
    {
        double lat, lon;
        frame.ToGeo(east, north, lat, lon);
        x = lon;
        y = lat;
        OCTTransform(m_ToUtm, 1, &x, &y, nullptr);
    }
    // The cell's depth at a grid position; NaN outside the grid or without depth.
    float DepthAt(double x, double y) const
    {
        const int col = static_cast<int>(std::floor((x - m_Transform[0]) / m_Transform[1]));
        const int row = static_cast<int>(std::floor((y - m_Transform[3]) / m_Transform[5]));
        if (col < 0 || row < 0 || col >= cols || row >= rows)
            return NAN;
        const float d = depth[static_cast<size_t>(row) * cols + col];
        return d == static_cast<float>(noData) ? NAN : d;
    }
    float At(int col, int row) const
    {
        const float d = depth[static_cast<size_t>(row) * cols + col];
        return d == static_cast<float>(noData) ? NAN : d;
    }

    int cols = 0, rows = 0, epsg = 0;
    GDALDataType type = GDT_Unknown;
    double noData = NAN;
    std::vector<float> depth;

private:
    GDALDatasetH m_Ds;
    double m_Transform[6] = {};
    OGRSpatialReferenceH m_Utm = nullptr;
    OGRSpatialReferenceH m_Wgs84 = nullptr;
    OGRCoordinateTransformationH m_ToGeo = nullptr;
    OGRCoordinateTransformationH m_ToUtm = nullptr;
};

std::vector<std::vector<std::string>> CsvRows(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::vector<std::vector<std::string>> rows;
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        std::vector<std::string> fields;
        std::stringstream s(line);
        for (std::string f; std::getline(s, f, ',');)
            fields.push_back(f);
        rows.push_back(fields);
    }
    return rows;
}

// One band of a raster, and its nodata value; empty when it cannot be read.
std::vector<float> BandOf(GDALDatasetH ds, int b, double& noData)
{
    std::vector<float> values;
    GDALRasterBandH band = ds ? GDALGetRasterBand(ds, b) : nullptr;
    if (!band)
        return values;
    noData = GDALGetRasterNoDataValue(band, nullptr);
    const int cols = GDALGetRasterXSize(ds), rows = GDALGetRasterYSize(ds);
    values.resize(static_cast<size_t>(cols) * rows);
    if (GDALRasterIO(band, GF_Read, 0, 0, cols, rows, values.data(), cols, rows, GDT_Float32, 0,
                     0) != CE_None)
        values.clear();
    return values;
}

// The vertical datum named in a dataset's coordinate system.
std::string VerticalDatumName(GDALDatasetH ds)
{
    OGRSpatialReferenceH srs = ds ? GDALGetSpatialRef(ds) : nullptr;
    const char* name = srs ? OSRGetAttrValue(srs, "VERT_DATUM", 0) : nullptr;
    return name ? name : "";
}

class SurveyOutput : public ::testing::Test {
protected:
    void SetUp() override
    {
        GDALAllRegister();
        ASSERT_TRUE(m_Dir.isValid());
        dir = m_Dir.path().toStdString();
    }

    // Writes the scene's logs and makes the survey "s" of them.
    SurveyResult Survey(const Scene& scene, sim::LocalFrame& frame, std::vector<std::string>& logs)
    {
        frame.originLat = scene.originLat;
        frame.originLon = scene.originLon;
        sim::SurveyLogSetup setup;
        setup.frame = frame;
        setup.floor = scene.floor;
        setup.plan.length = 200;
        setup.plan.spacing = scene.spacing;
        setup.plan.lines = scene.lines;
        setup.draft = scene.draft;
        setup.noise = 0.03;
        setup.spikes = scene.spikes;
        setup.gpsGaps = scene.gpsGaps;
        const double seconds = setup.plan.PathLength() / setup.plan.speed;
        for (int i = 0; i < scene.logs; ++i) {
            setup.fromSecond = seconds * i / scene.logs;
            setup.toSecond = seconds * (i + 1) / scene.logs - 0.1;
            setup.seed = static_cast<uint64_t>(i + 1);
            logs.push_back(dir + "/line" + std::to_string(i + 1) + ".log");
            std::ofstream(logs.back(), std::ios::binary) << sim::SurveyLogText(setup);
        }
        SurveyOptions options;
        options.name = "s";
        options.cell = scene.cell;
        options.fill = scene.fill;
        options.draft = scene.draft;
        options.contourStep = scene.contours;
        options.outDir = dir;
        CountingObserver observer;
        SurveyResult result = RunSurvey(options, logs, observer);
        EXPECT_TRUE(observer.problems.empty()) << observer.problems.front();
        return result;
    }

    std::string dir;

private:
    QTemporaryDir m_Dir;
};

TEST_F(SurveyOutput, GridsFollowTheFloor)
{
    const Scene scenes[] = {
        {"a plane off Bergen, one log, transducer 0.8 m down", 60.3913, 5.3221, Plane, 8, 21, 1.0,
         5.0, 0.8, 0.5, 1, {{2000, -4.0}, {5001, 3.0}}, {}, 32632},
        {"a bowl in three logs", 60.10, 10.70, Bowl, 8, 21, 2.0, 6.0, 0.0, 1.0, 3,
         {{3000, -5.0}, {7000, 2.5}}, {}, 32632},
        {"a plane off Sydney with GPS gaps", -33.85, 151.25, Plane, 8, 21, 1.0, 5.0, 0.0, 0.5, 1,
         {{1200, -3.0}}, {{300.0, 306.0}, {900.0, 903.0}}, 32756},
    };
    for (const Scene& scene : scenes) {
        SCOPED_TRACE(scene.what);
        sim::LocalFrame frame;
        std::vector<std::string> logs;
        const SurveyResult result = Survey(scene, frame, logs);
        ASSERT_TRUE(result.ok) << result.error;
        EXPECT_EQ(result.epsg, scene.epsg);
        EXPECT_EQ(result.counts.spikes, static_cast<int64_t>(scene.spikes.size()));
        EXPECT_NE(result.summary.find(std::to_string(result.counts.pings) + " pings read"),
                  std::string::npos) << result.summary;

        GridFile grid(dir + "/s.depth.tif");
        ASSERT_TRUE(grid.Ok());
        EXPECT_EQ(grid.epsg, scene.epsg);
        EXPECT_EQ(grid.type, GDT_Float32);
        EXPECT_TRUE(std::isfinite(grid.noData));
        EXPECT_TRUE(grid.NorthUp());
        EXPECT_DOUBLE_EQ(grid.CellWidth(), scene.cell);
        EXPECT_DOUBLE_EQ(grid.CellHeight(), -scene.cell);

        // Cells well inside the surveyed area have the floor's depth; only
        // the middle of a GPS gap may be empty.
        const double areaNorth = (scene.lines - 1) * scene.spacing;
        int inside = 0, empty = 0, worst = 0;
        double worstError = 0;
        for (int row = 0; row < grid.rows; ++row)
            for (int col = 0; col < grid.cols; ++col) {
                double east, north;
                grid.CellToScene(col, row, frame, east, north);
                if (east < 5 || east > 195 || north < 5 || north > areaNorth - 5)
                    continue;
                ++inside;
                const float d = grid.At(col, row);
                if (std::isnan(d)) {
                    ++empty;
                    continue;
                }
                const double error = std::fabs(d - scene.floor(east, north));
                if (error > worstError) {
                    worstError = error;
                    worst = row * grid.cols + col;
                }
            }
        EXPECT_GT(inside, 1000);
        EXPECT_LE(empty, scene.gpsGaps.empty() ? 0 : inside / 100);
        EXPECT_LE(worstError, 0.2) << "cell " << worst % grid.cols << "," << worst / grid.cols;

        // The soundings table: every sounding once, the spikes marked, and
        // the grid at a spike's place free of it.
        const auto rows = CsvRows(dir + "/s.soundings.csv");
        ASSERT_EQ(static_cast<int64_t>(rows.size()), result.counts.soundings + 1);
        EXPECT_EQ(rows[0][0], "time_utc");
        std::set<std::string> logNames;
        int rejected = 0;
        for (size_t i = 1; i < rows.size(); ++i) {
            ASSERT_EQ(rows[i].size(), 14u) << i;
            logNames.insert(rows[i][6]);
            if (rows[i][8] != "1")
                continue;
            ++rejected;
            const double x = std::stod(rows[i][3]), y = std::stod(rows[i][4]);
            const double depth = std::stod(rows[i][5]);
            const float gridded = grid.DepthAt(x, y);
            ASSERT_FALSE(std::isnan(gridded));
            EXPECT_GT(std::fabs(depth - gridded), 2.0);  // the spike itself
            double east, north;
            frame.FromGeo(std::stod(rows[i][1]), std::stod(rows[i][2]), east, north);
            EXPECT_NEAR(gridded, scene.floor(east, north), 0.2) << "spike at row " << i;
        }
        EXPECT_EQ(rejected, static_cast<int>(scene.spikes.size()));
        EXPECT_EQ(logNames.size(), logs.size());

        // Contours: each at a multiple of the step, lying where the floor
        // has that depth.
        GDALDatasetH gpkg = GDALOpenEx((dir + "/s.contours.gpkg").c_str(), GDAL_OF_VECTOR, nullptr,
                                       nullptr, nullptr);
        ASSERT_NE(gpkg, nullptr);
        OGRLayerH layer = GDALDatasetGetLayerByName(gpkg, "contours");
        ASSERT_NE(layer, nullptr);
        OGRFeatureDefnH definition = OGR_L_GetLayerDefn(layer);
        const int depthField = OGR_FD_GetFieldIndex(definition, "depth");
        ASSERT_GE(depthField, 0);
        EXPECT_EQ(OGR_Fld_GetType(OGR_FD_GetFieldDefn(definition, depthField)), OFTReal);
        OGRSpatialReferenceH layerSrs = OGR_L_GetSpatialRef(layer);
        ASSERT_NE(layerSrs, nullptr);
        EXPECT_EQ(std::atoi(OSRGetAuthorityCode(layerSrs, nullptr)), scene.epsg);
        std::set<double> levels;
        double worstContour = 0;
        OGR_L_ResetReading(layer);
        for (OGRFeatureH f; (f = OGR_L_GetNextFeature(layer)) != nullptr; OGR_F_Destroy(f)) {
            const double level = OGR_F_GetFieldAsDouble(f, depthField);
            levels.insert(level);
            EXPECT_NEAR(std::remainder(level, scene.contours), 0.0, 1e-9) << level;
            OGRGeometryH g = OGR_F_GetGeometryRef(f);
            for (int i = 0; g && i < OGR_G_GetPointCount(g); ++i) {
                double east, north;
                grid.GridToScene(OGR_G_GetX(g, i), OGR_G_GetY(g, i), frame, east, north);
                if (east < 5 || east > 195 || north < 5 || north > areaNorth - 5)
                    continue;
                worstContour = std::max(worstContour, std::fabs(scene.floor(east, north) - level));
            }
        }
        GDALClose(gpkg);
        EXPECT_LE(worstContour, 0.25);
        // Every level the floor passes through well inside the area is drawn.
        double shallow = INFINITY, deep = -INFINITY;
        for (double e = 10; e <= 190; e += 2)
            for (double n = 10; n <= areaNorth - 10; n += 2) {
                shallow = std::min(shallow, scene.floor(e, n));
                deep = std::max(deep, scene.floor(e, n));
            }
        for (double level = std::ceil(shallow / scene.contours) * scene.contours; level <= deep;
             level += scene.contours)
            EXPECT_EQ(levels.count(level), 1u) << level;
    }
}

// Lines 20 m apart with a fill of 3 m: the water between them stays empty,
// and so does a stretch of line the GPS left out.
TEST_F(SurveyOutput, NoDepthFarFromTheTrack)
{
    // GPS silent from 40 s to 60 s: on the first line, 80 m to 120 m east.
    const Scene scene{"", 60.3913, 5.3221, Plane, 20, 5, 1.0, 3.0, 0.0, 0.0, 1, {}, {{40.0, 60.0}},
                      32632};
    sim::LocalFrame frame;
    std::vector<std::string> logs;
    const SurveyResult result = Survey(scene, frame, logs);
    ASSERT_TRUE(result.ok) << result.error;
    // Fixes at 39 s and 60 s, too far apart to interpolate between: the
    // pings from 39.2 s to 59.8 s (0.2 s apart) have no position, nor the
    // four after the last fix at 539 s.
    EXPECT_EQ(result.counts.noPosition, 104 + 4);
    EXPECT_FALSE(std::filesystem::exists(dir + "/s.contours.gpkg"));  // not asked for

    GridFile grid(dir + "/s.depth.tif");
    ASSERT_TRUE(grid.Ok());
    int64_t filled = 0;
    for (int row = 0; row < grid.rows; ++row)
        for (int col = 0; col < grid.cols; ++col) {
            const float d = grid.At(col, row);
            if (std::isnan(d))
                continue;
            ++filled;
            double east, north;
            grid.CellToScene(col, row, frame, east, north);
            if (east < 4 || east > 196)
                continue;  // by the turns between the lines
            // Cells with depth lie within the fill distance (and half a
            // cell's diagonal) of a line ...
            const double line = std::round(north / 20.0) * 20.0;
            EXPECT_LE(std::fabs(north - line), 3.0 + 0.75) << col << "," << row;
            // ... and not in the middle of the GPS gap.
            if (line == 0.0) {
                EXPECT_FALSE(east > 88 && east < 112) << "depth at " << east << " m in the gap";
            }
        }
    EXPECT_EQ(filled, result.filledCells);
    // On the lines the grid is filled.
    for (double n : {20.0, 40.0, 60.0})
        for (double e : {20.0, 100.0, 180.0}) {
            double x, y;
            grid.SceneToGrid(e, n, frame, x, y);
            EXPECT_NEAR(grid.DepthAt(x, y), Plane(e, n), 0.2) << e << "," << n;
        }
}

// A ping's "#NSamples" may count the "##DataStart" slot, so an instrument
// sends one sample line less: the survey is the same either way. A count
// off otherwise keeps the pings too, with one problem for the log.
TEST_F(SurveyOutput, EitherSampleCountConventionKeepsEveryPing)
{
    sim::SurveyLogSetup setup;
    setup.plan.length = 60;
    setup.plan.spacing = 10;
    setup.plan.lines = 2;
    const std::string text = sim::SurveyLogText(setup);
    const std::string ours = "#NSamples 3\r\n";  // the generator's pings carry 3 samples
    ASSERT_NE(text.find(ours), std::string::npos);
    struct Convention {
        const char* header;
        size_t problems;
    };
    int64_t soundings = -1;
    for (const Convention c : {Convention{"#NSamples 3\r\n", 0}, Convention{"#NSamples 4\r\n", 0},
                               Convention{"#NSamples 9\r\n", 1}}) {
        SCOPED_TRACE(c.header);
        std::string log = text;
        for (size_t at = log.find(ours); at != std::string::npos; at = log.find(ours, at + 1))
            log.replace(at, ours.size(), c.header);
        const std::string path = dir + "/count.log";
        std::ofstream(path, std::ios::binary | std::ios::trunc) << log;
        SurveyOptions options;
        options.name = "count";
        options.cell = 1.0;
        options.outDir = dir;
        CountingObserver observer;
        const SurveyResult result = RunSurvey(options, {path}, observer);
        ASSERT_TRUE(result.ok) << result.error;
        EXPECT_EQ(result.counts.noDepth, 0);
        EXPECT_GT(result.counts.soundings, 100);
        if (soundings < 0)
            soundings = result.counts.soundings;
        EXPECT_EQ(result.counts.soundings, soundings);
        EXPECT_EQ(observer.problems.size(), c.problems);
        if (!observer.problems.empty()) {
            EXPECT_NE(observer.problems[0].find("its header says 9; exported"), std::string::npos)
                << observer.problems[0];
        }
    }
}

// Altitudes beyond the ping's range (50 m here) or too large for a number
// give the pings table no depth, and the survey no sounding: both follow one
// rule.
TEST_F(SurveyOutput, TakesTheDepthsThePingsTableGives)
{
    sim::SurveyLogSetup setup;
    setup.plan.length = 60;
    setup.plan.spacing = 10;
    setup.plan.lines = 2;
    std::string log = sim::SurveyLogText(setup);
    ASSERT_NE(log.find("#Range,m 50.000\r\n"), std::string::npos);
    const char* figures[] = {"1e309", "99999", "50.5", "0"};
    int changed = 0;
    for (size_t at = log.find("#Altitude "); at != std::string::npos;
         at = log.find("#Altitude ", at + 1)) {
        if (++changed % 2 == 1)
            continue;
        const size_t value = at + std::strlen("#Altitude ");
        log.replace(value, log.find("\r\n", value) - value, figures[(changed / 2) % 4]);
    }
    const std::string path = dir + "/deep.log";
    std::ofstream(path, std::ios::binary) << log;

    CountingObserver observer;
    ASSERT_TRUE(ExportDataLog(path, {}, observer).ok);
    std::set<std::string> withDepth, all;
    for (const auto& row : CsvRows(dir + "/deep.pings.csv")) {
        ASSERT_GE(row.size(), 8u);
        if (row[0] == "ping")
            continue;
        all.insert(row[0]);
        if (!row[7].empty())
            withDepth.insert(row[0]);
    }
    EXPECT_EQ(all.size() - withDepth.size(), static_cast<size_t>(changed / 2));

    SurveyOptions options;
    options.name = "deep";
    options.cell = 1.0;
    options.outDir = dir;
    const SurveyResult result = RunSurvey(options, {path}, observer);
    ASSERT_TRUE(result.ok) << result.error;
    EXPECT_EQ(result.counts.noDepth, changed / 2);
    std::set<std::string> sounded;
    for (const auto& row : CsvRows(dir + "/deep.soundings.csv"))
        if (row[0] != "time_utc")
            sounded.insert(row[7]);
    EXPECT_EQ(sounded, withDepth);
    GridFile grid(dir + "/deep.depth.tif");
    ASSERT_TRUE(grid.Ok());
    for (int row = 0; row < grid.rows; ++row)
        for (int col = 0; col < grid.cols; ++col)
            if (const float d = grid.At(col, row); !std::isnan(d)) {
                ASSERT_LT(d, 50.0f) << col << "," << row;
            }
}

// A survey with a draft, water slower than the instrument assumes and a tide
// rising a metre: the grid gives the floor below chart datum, and the
// soundings table how each depth came about. A tide table that ends early
// leaves the later soundings unreduced and out of the grid.
TEST_F(SurveyOutput, DepthsReducedToChartDatum)
{
    sim::SurveyLogSetup setup;
    setup.floor = Plane;
    setup.plan.length = 100;
    setup.plan.spacing = 8;
    setup.plan.lines = 6;  // 640 m at 2 m/s: 320 s
    setup.draft = 0.6;
    setup.noise = 0.03;
    setup.soundSpeed = 1480.0;
    setup.instrumentSoundSpeed = 1500;
    setup.waterLevel = [](double t) { return 0.2 + t / 320.0; };
    const std::string log = dir + "/tide.log";
    std::ofstream(log, std::ios::binary) << sim::SurveyLogText(setup);
    sim::LocalFrame frame;  // the setup's

    struct Run {
        const char* what;
        const char* lastReading;  // of the tide table, with its level
        bool wholeSpan;
    } runs[] = {
        {"the tide over the whole survey", "2026-12-13T12:06:00Z,1.325", true},
        {"a tide table ending at 200 s", "2026-12-13T12:03:20Z,0.825", false},
    };
    for (const Run& run : runs) {
        SCOPED_TRACE(run.what);
        std::ofstream(dir + "/tide.csv", std::ios::binary | std::ios::trunc)
            << "time_utc,level_m\r\n2026-12-13T11:59:20Z,0.075\r\n" << run.lastReading << "\r\n";
        SurveyOptions options;
        options.name = "datum";
        options.cell = 1.0;
        options.fill = 3.0;
        options.draft = 0.6;
        options.soundSpeed = 1480.0;
        options.tideFile = dir + "/tide.csv";
        options.outDir = dir;
        CountingObserver observer;
        const SurveyResult result = RunSurvey(options, {log}, observer);
        ASSERT_TRUE(result.ok) << result.error;
        EXPECT_EQ(result.counts.reduced + result.counts.outsideTide, result.counts.soundings);
        if (run.wholeSpan) {
            EXPECT_EQ(result.counts.outsideTide, 0);
            EXPECT_TRUE(observer.problems.empty());
        } else {
            // Pings from 200.2 s to 320 s.
            EXPECT_EQ(result.counts.outsideTide, 600);
            ASSERT_EQ(observer.problems.size(), 1u);
            EXPECT_NE(observer.problems[0].find("600 soundings lie outside the tide table's times"),
                      std::string::npos)
                << observer.problems[0];
            EXPECT_NE(result.summary.find(" outside its times"), std::string::npos) << result.summary;
        }

        GridFile grid(dir + "/datum.depth.tif");
        ASSERT_TRUE(grid.Ok());
        double squares = 0;
        int cells = 0;
        for (int row = 0; row < grid.rows; ++row)
            for (int col = 0; col < grid.cols; ++col) {
                const float d = grid.At(col, row);
                if (std::isnan(d))
                    continue;
                double east, north;
                grid.CellToScene(col, row, frame, east, north);
                // Only what the tide reached: by 200 s the boat is on its
                // fourth line (north 24 m); the lines beyond stay empty.
                if (!run.wholeSpan) {
                    EXPECT_LT(north, 3 * 8.0 + 3.0 + 1.0) << col << "," << row;
                }
                squares += (d - Plane(east, north)) * (d - Plane(east, north));
                ++cells;
            }
        ASSERT_GT(cells, 300);
        EXPECT_LT(std::sqrt(squares / cells), 0.05);

        const auto rows = CsvRows(dir + "/datum.soundings.csv");
        ASSERT_GT(rows.size(), 2u);
        EXPECT_EQ(rows[0], (std::vector<std::string>{
                               "time_utc", "latitude", "longitude", "easting_m", "northing_m",
                               "depth_m", "log", "ping", "rejected", "altitude_m",
                               "sound_speed_factor", "draft_m", "water_level_m", "fix_age_s"}));
        for (size_t i = 1; i < rows.size(); ++i) {
            const auto& r = rows[i];
            ASSERT_EQ(r.size(), 14u);
            EXPECT_EQ(r[10], "0.986667");
            EXPECT_EQ(r[11], "0.600");
            const double altitude = std::stod(r[9]), depth = std::stod(r[5]);
            if (r[12].empty()) {
                EXPECT_FALSE(run.wholeSpan) << i;
                EXPECT_NEAR(depth, altitude * 1480.0 / 1500.0 + 0.6, 0.0011) << i;
            } else {
                EXPECT_NEAR(depth, altitude * 1480.0 / 1500.0 + 0.6 - std::stod(r[12]), 0.0011) << i;
            }
            EXPECT_GE(std::stod(r[13]), 0.0);
            EXPECT_LE(std::stod(r[13]), 0.5);  // fixes a second apart
        }
    }

    // A bad tide table is one error naming its line; nothing is written.
    std::filesystem::remove(dir + "/datum.soundings.csv");
    std::filesystem::remove(dir + "/datum.depth.tif");
    std::filesystem::remove(dir + "/datum.depth.png");
    std::ofstream(dir + "/tide.csv", std::ios::binary | std::ios::trunc)
        << "time_utc,level_m\n2026-12-13T11:59:20Z,0.075\n2026-12-13T12:06:00,1.3\n";
    SurveyOptions options;
    options.name = "datum";
    options.cell = 1.0;
    options.tideFile = dir + "/tide.csv";
    options.outDir = dir;
    CountingObserver observer;
    const SurveyResult bad = RunSurvey(options, {log}, observer);
    EXPECT_FALSE(bad.ok);
    EXPECT_NE(bad.error.find("tide.csv: line 3: the time \"2026-12-13T12:06:00\""), std::string::npos)
        << bad.error;
    for (const char* ending : {".soundings.csv", ".depth.tif", ".depth.png"})
        EXPECT_FALSE(std::filesystem::exists(dir + "/datum" + ending)) << ending;
    options.tideFile = dir + "/missing.csv";
    EXPECT_NE(RunSurvey(options, {log}, observer).error.find("tide file " + dir + "/missing.csv: "),
              std::string::npos);
}

// The GeoTIFF's three bands: depth, its uncertainty (the order's TVU at the
// depth, or the cell's spread of soundings where larger) and the soundings
// per cell; and the survey's settings in its metadata.
TEST_F(SurveyOutput, DepthUncertaintyAndCountBands)
{
    sim::SurveyLogSetup setup;
    setup.floor = Plane;
    setup.plan.length = 60;
    setup.plan.spacing = 6;
    setup.plan.lines = 3;
    setup.noise = 0.3;  // a spread that beats the exclusive order's TVU in some cells
    const std::string log = dir + "/bands.log";
    std::ofstream(log, std::ios::binary) << sim::SurveyLogText(setup);
    SurveyOptions options;
    options.name = "bands";
    options.cell = 2.0;
    options.order = "exclusive";
    options.draft = 0.25;
    options.outDir = dir;
    CountingObserver observer;
    const SurveyResult result = RunSurvey(options, {log}, observer);
    ASSERT_TRUE(result.ok) << result.error;

    GDALDatasetH ds = GDALOpen((dir + "/bands.depth.tif").c_str(), GA_ReadOnly);
    ASSERT_NE(ds, nullptr);
    ASSERT_EQ(GDALGetRasterCount(ds), 3);
    const char* names[] = {"depth", "uncertainty", "sounding count"};
    const char* units[] = {"m", "m", ""};
    std::vector<std::vector<float>> bands(3);
    const int cols = GDALGetRasterXSize(ds), rows = GDALGetRasterYSize(ds);
    for (int b = 0; b < 3; ++b) {
        GDALRasterBandH band = GDALGetRasterBand(ds, b + 1);
        EXPECT_STREQ(GDALGetDescription(band), names[b]);
        EXPECT_STREQ(GDALGetRasterUnitType(band), units[b]);
        bands[b].resize(static_cast<size_t>(cols) * rows);
        ASSERT_EQ(GDALRasterIO(band, GF_Read, 0, 0, cols, rows, bands[b].data(), cols, rows,
                               GDT_Float32, 0, 0),
                  CE_None);
    }
    EXPECT_STREQ(GDALGetMetadataItem(ds, "IHO_S44_ORDER", nullptr), "exclusive");
    EXPECT_STREQ(GDALGetMetadataItem(ds, "DRAFT_M", nullptr), "0.25");
    EXPECT_STREQ(GDALGetMetadataItem(ds, "SURVEY_START_UTC", nullptr), "2026-12-13T12:00:00.00Z");
    ASSERT_NE(GDALGetMetadataItem(ds, "PROGRAM", nullptr), nullptr);
    EXPECT_NE(std::string(GDALGetMetadataItem(ds, "PROGRAM", nullptr)).find("pelagrix-export "),
              std::string::npos);
    GDALClose(ds);

    double counted = 0;
    int spreadWins = 0, between = 0;
    for (size_t i = 0; i < bands[0].size(); ++i) {
        const float depth = bands[0][i], uncertainty = bands[1][i], count = bands[2][i];
        if (depth == DepthGrid::kNoDepth) {
            EXPECT_EQ(uncertainty, DepthGrid::kNoDepth);
            EXPECT_EQ(count, DepthGrid::kNoDepth);
            continue;
        }
        const double tvu = std::sqrt(0.15 * 0.15 + 0.0075 * depth * 0.0075 * depth);
        EXPECT_GE(uncertainty, tvu - 1e-6) << i;
        spreadWins += uncertainty > tvu + 1e-4;
        between += count == 0;
        counted += count;
    }
    // Every sounding lies in a filled cell, counted once.
    EXPECT_EQ(counted, static_cast<double>(result.counts.soundings - result.counts.spikes));
    EXPECT_GT(spreadWins, 0);
    EXPECT_GT(between, 0);  // cells filled between the lines hold no sounding
}

// The test survey of a known floor: draft, water slower than the instrument
// assumes, a tide rising a metre over the survey, east-west lines in two logs,
// a log of cross lines and a short cross line whose altitudes are 0.3 m too
// deep. The grid gives the floor below chart datum, and the quality report
// flags the biased log and only it.
TEST_F(SurveyOutput, KnownFloorWithCrossLinesAndABiasedLog)
{
    const double start = 1797163200.0;  // 2026-12-13 12:00 UTC
    sim::SurveyLogSetup base;
    base.floor = Plane;
    base.draft = 0.6;
    base.noise = 0.02;
    base.soundSpeed = 1480.0;
    base.instrumentSoundSpeed = 1500;
    struct Log {
        const char* name;
        double east0, north0, length, spacing;
        int lines;
        bool northward;
        double startSecond, fromSecond, toSecond, bias;
    } plan[] = {
        {"lines-a.log", 0, 0, 100, 8, 6, false, 0, 0, 158, 0.0},
        {"lines-b.log", 0, 0, 100, 8, 6, false, 0, 162, -1, 0.0},
        {"cross.log", 30, -4, 48, 40, 2, true, 330, 0, -1, 0.0},
        {"biased.log", 50, 10, 16, 8, 1, true, 410, 0, -1, 0.3},
    };
    std::vector<std::string> logs;
    for (const Log& l : plan) {
        sim::SurveyLogSetup setup = base;
        setup.plan.east0 = l.east0;
        setup.plan.north0 = l.north0;
        setup.plan.length = l.length;
        setup.plan.spacing = l.spacing;
        setup.plan.lines = l.lines;
        setup.plan.northward = l.northward;
        setup.startUtc = start + l.startSecond;
        setup.fromSecond = l.fromSecond;
        setup.toSecond = l.toSecond;
        setup.bias = l.bias;
        setup.seed = logs.size() + 1;
        const double startSecond = l.startSecond;
        setup.waterLevel = [startSecond](double t) { return 0.2 + (startSecond + t) / 500.0; };
        logs.push_back(dir + "/" + l.name);
        std::ofstream(logs.back(), std::ios::binary) << sim::SurveyLogText(setup);
    }
    std::ofstream(dir + "/tide.csv", std::ios::binary)
        << "time_utc,level_m\n2026-12-13T11:59:50Z,0.18\n2026-12-13T12:08:20Z,1.2\n";

    SurveyOptions options;
    options.name = "known";
    options.cell = 1.0;
    options.fill = 2.0;
    options.draft = 0.6;
    options.soundSpeed = 1480.0;
    options.tideFile = dir + "/tide.csv";
    options.bag = true;
    options.outDir = dir;
    CountingObserver observer;
    const SurveyResult result = RunSurvey(options, logs, observer);
    ASSERT_TRUE(result.ok) << result.error;
    EXPECT_TRUE(observer.problems.empty()) << observer.problems.front();
    EXPECT_EQ(result.counts.outsideTide, 0);

    sim::LocalFrame frame;
    GridFile grid(dir + "/known.depth.tif");
    ASSERT_TRUE(grid.Ok());
    double squares = 0;
    int cells = 0;
    for (int row = 0; row < grid.rows; ++row)
        for (int col = 0; col < grid.cols; ++col)
            if (const float d = grid.At(col, row); !std::isnan(d)) {
                double east, north;
                grid.CellToScene(col, row, frame, east, north);
                squares += (d - Plane(east, north)) * (d - Plane(east, north));
                ++cells;
            }
    ASSERT_GT(cells, 1000);
    EXPECT_LT(std::sqrt(squares / cells), 0.05);

    // The triangle limit follows the 8 m spacing of the lines, and beyond the
    // outermost lines (north 0 and 40, east 0 and 100), where the cross lines
    // and their turn poke out, a cell is filled only within the fill distance
    // of a sounding.
    EXPECT_GT(result.maxEdge, 15.0);
    EXPECT_LT(result.maxEdge, 17.5);
    EXPECT_NE(result.summary.find("triangles longer than"), std::string::npos) << result.summary;
    std::vector<std::pair<double, double>> sounded;
    for (const auto& row : CsvRows(dir + "/known.soundings.csv"))
        if (row.size() > 4 && row[0] != "time_utc")
            sounded.emplace_back(std::stod(row[3]), std::stod(row[4]));
    const double reach = options.fill + 0.75;  // and half a cell's diagonal
    int outside = 0;
    for (int row = 0; row < grid.rows; ++row)
        for (int col = 0; col < grid.cols; ++col) {
            if (std::isnan(grid.At(col, row)))
                continue;
            double east, north;
            grid.CellToScene(col, row, frame, east, north);
            if (east > 0 && east < 100 && north > 0 && north < 40)
                continue;
            ++outside;
            double x, y, nearest = INFINITY;
            grid.SceneToGrid(east, north, frame, x, y);
            for (const auto& [e, n] : sounded)
                nearest = std::min(nearest, std::hypot(e - x, n - y));
            EXPECT_LE(nearest, reach) << "filled beyond the lines at " << east << "," << north;
        }
    EXPECT_GT(outside, 0);

    std::ifstream in(dir + "/known.qc.json", std::ios::binary);
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    QJsonParseError parsed;
    const QJsonObject qc = QJsonDocument::fromJson(QByteArray::fromStdString(text), &parsed).object();
    ASSERT_EQ(parsed.error, QJsonParseError::NoError) << text;
    EXPECT_EQ(qc["order"].toString(), "1a");
    EXPECT_EQ(qc["soundings"].toInteger(), result.counts.soundings - result.counts.spikes);
    EXPECT_EQ(qc["reduced"].toInteger(), qc["soundings"].toInteger());
    // Lines 8 m apart, filled 2 m beside them: about one cell in four holds soundings.
    EXPECT_GT(qc["coverage_fraction"].toDouble(), 0.15);
    EXPECT_LE(qc["coverage_fraction"].toDouble(), 1.0);
    const QJsonObject crossings = qc["crossings"].toObject();
    EXPECT_GT(crossings["count"].toInteger(), 20);
    EXPECT_LT(std::fabs(crossings["mean_m"].toDouble()), 0.3);
    EXPECT_GE(crossings["max_abs_m"].toDouble(), crossings["p95_abs_m"].toDouble());
    EXPECT_GT(crossings["within_tvu_fraction"].toDouble(), 0.5);
    const QJsonArray lines = qc["lines"].toArray();
    ASSERT_EQ(lines.size(), 4);
    for (int i = 0; i < 4; ++i) {
        const QJsonObject line = lines[i].toObject();
        SCOPED_TRACE(line["log"].toString().toStdString());
        EXPECT_EQ(line["log"].toString().toStdString(), logs[static_cast<size_t>(i)]);
        EXPECT_GT(line["crossings"].toInteger(), 0);
        EXPECT_EQ(line["flagged"].toBool(), i == 3);
        EXPECT_NEAR(line["median_offset_m"].toDouble(), i == 3 ? 0.3 * 1480.0 / 1500.0 : 0.0, 0.06);
    }

    // The BAG: elevation up (the negated depth) and a filled uncertainty
    // band on the same cells, over chart datum.
    GDALDatasetH tif = GDALOpen((dir + "/known.depth.tif").c_str(), GA_ReadOnly);
    GDALDatasetH bag = GDALOpen((dir + "/known.bag").c_str(), GA_ReadOnly);
    ASSERT_NE(bag, nullptr);
    EXPECT_STREQ(GDALGetDriverShortName(GDALGetDatasetDriver(bag)), "BAG");
    EXPECT_EQ(VerticalDatumName(bag), "chart datum");
    ASSERT_EQ(GDALGetRasterCount(bag), 2);
    EXPECT_EQ(GDALGetRasterXSize(bag), grid.cols);
    EXPECT_EQ(GDALGetRasterYSize(bag), grid.rows);
    double tifNoData = 0, elevationNoData = 0, uncertaintyNoData = 0;
    const std::vector<float> depth = BandOf(tif, 1, tifNoData);
    const std::vector<float> tifUncertainty = BandOf(tif, 2, tifNoData);
    const std::vector<float> elevation = BandOf(bag, 1, elevationNoData);
    const std::vector<float> uncertainty = BandOf(bag, 2, uncertaintyNoData);
    GDALClose(tif);
    GDALClose(bag);
    ASSERT_EQ(elevation.size(), depth.size());
    ASSERT_EQ(uncertainty.size(), depth.size());
    int64_t bagFilled = 0;
    for (size_t i = 0; i < depth.size(); ++i) {
        if (depth[i] == static_cast<float>(tifNoData)) {
            EXPECT_EQ(elevation[i], static_cast<float>(elevationNoData)) << i;
            EXPECT_EQ(uncertainty[i], static_cast<float>(uncertaintyNoData)) << i;
            continue;
        }
        ++bagFilled;
        EXPECT_EQ(elevation[i], -depth[i]) << i;
        EXPECT_EQ(uncertainty[i], tifUncertainty[i]) << i;
        EXPECT_GE(uncertainty[i], 0.5f) << i;  // order 1a: at least a = 0.5 m
    }
    EXPECT_EQ(bagFilled, result.filledCells);

    std::ifstream readable(dir + "/known.qc.txt", std::ios::binary);
    const std::string summary{std::istreambuf_iterator<char>(readable),
                              std::istreambuf_iterator<char>()};
    EXPECT_NE(summary.find("biased.log: "), std::string::npos) << summary;
    EXPECT_NE(summary.find("FLAGGED"), std::string::npos) << summary;
    EXPECT_EQ(summary.find("FLAGGED"), summary.rfind("FLAGGED")) << summary;
}

// The deliverables on request: NAME.xyz with a row per filled cell, the
// soundings as GeoPackage points with typed fields, the BAG over the datum
// asked for, and the survey's settings in the GeoPackages' metadata.
TEST_F(SurveyOutput, XyzSoundingPointsAndBagOnRequest)
{
    sim::SurveyLogSetup setup;
    setup.floor = Plane;
    setup.plan.length = 40;
    setup.plan.spacing = 5;
    setup.plan.lines = 3;
    setup.gpsGaps = {{3.0, 8.0}};  // some pings without a position
    setup.spikes = {{60, -4.0}};
    const std::string log = dir + "/deliver.log";
    std::ofstream(log, std::ios::binary) << sim::SurveyLogText(setup);
    SurveyOptions options;
    options.name = "d";
    options.cell = 1.0;
    options.contourStep = 1.0;
    options.draft = 0.4;
    options.xyz = true;
    options.bag = true;
    options.datum = "LAT Bergen";
    options.outDir = dir;
    CountingObserver observer;
    const SurveyResult result = RunSurvey(options, {log}, observer);
    ASSERT_TRUE(result.ok) << result.error;
    for (const char* ending : {".xyz", ".soundings.gpkg", ".bag"})
        EXPECT_NE(std::find(result.written.begin(), result.written.end(), dir + "/d" + ending),
                  result.written.end())
            << ending;

    // NAME.xyz: the filled cells' centres and depths, as the GeoTIFF has them.
    GDALDatasetH tif = GDALOpen((dir + "/d.depth.tif").c_str(), GA_ReadOnly);
    ASSERT_NE(tif, nullptr);
    double transform[6];
    GDALGetGeoTransform(tif, transform);
    const int cols = GDALGetRasterXSize(tif);
    double noData = 0;
    const std::vector<float> depth = BandOf(tif, 1, noData);
    EXPECT_STREQ(GDALGetMetadataItem(tif, "VERTICAL_DATUM", nullptr), "LAT Bergen");
    GDALClose(tif);
    std::ifstream xyz(dir + "/d.xyz", std::ios::binary);
    int64_t rows = 0;
    for (std::string line; std::getline(xyz, line); ++rows) {
        double e = 0, n = 0, d = 0;
        char rest = 0;
        ASSERT_EQ(std::sscanf(line.c_str(), "%lf %lf %lf%c", &e, &n, &d, &rest), 3) << line;
        const double col = (e - transform[0]) / transform[1] - 0.5;
        const double row = (n - transform[3]) / transform[5] - 0.5;
        ASSERT_NEAR(col, std::round(col), 1e-3) << line;
        ASSERT_NEAR(row, std::round(row), 1e-3) << line;
        const float cell = depth[static_cast<size_t>(std::lround(row) * cols + std::lround(col))];
        ASSERT_NE(cell, static_cast<float>(noData)) << line;
        EXPECT_NEAR(d, cell, 0.0006) << line;
    }
    EXPECT_EQ(rows, result.filledCells);

    // The soundings' points: one per row of the CSV, at its easting and
    // northing, with typed fields.
    const auto csv = CsvRows(dir + "/d.soundings.csv");
    GDALDatasetH gpkg = GDALOpenEx((dir + "/d.soundings.gpkg").c_str(), GDAL_OF_VECTOR, nullptr,
                                   nullptr, nullptr);
    ASSERT_NE(gpkg, nullptr);
    EXPECT_STREQ(GDALGetMetadataItem(gpkg, "VERTICAL_DATUM", nullptr), "LAT Bergen");
    EXPECT_STREQ(GDALGetMetadataItem(gpkg, "DRAFT_M", nullptr), "0.4");
    OGRLayerH layer = GDALDatasetGetLayerByName(gpkg, "soundings");
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(wkbFlatten(OGR_L_GetGeomType(layer)), wkbPoint);
    EXPECT_EQ(std::atoi(OSRGetAuthorityCode(OGR_L_GetSpatialRef(layer), nullptr)), result.epsg);
    OGRFeatureDefnH definition = OGR_L_GetLayerDefn(layer);
    const struct {
        const char* name;
        OGRFieldType type;
    } fields[] = {{"time_utc", OFTDateTime}, {"log", OFTString},     {"ping", OFTInteger64},
                  {"depth_m", OFTReal},      {"rejected", OFTInteger}, {"altitude_m", OFTReal},
                  {"water_level_m", OFTReal}, {"fix_age_s", OFTReal}};
    for (const auto& f : fields) {
        const int at = OGR_FD_GetFieldIndex(definition, f.name);
        ASSERT_GE(at, 0) << f.name;
        EXPECT_EQ(OGR_Fld_GetType(OGR_FD_GetFieldDefn(definition, at)), f.type) << f.name;
    }
    EXPECT_EQ(OGR_Fld_GetSubType(OGR_FD_GetFieldDefn(definition,
                                                     OGR_FD_GetFieldIndex(definition, "rejected"))),
              OFSTBoolean);
    ASSERT_EQ(OGR_L_GetFeatureCount(layer, TRUE), static_cast<GIntBig>(csv.size() - 1));
    ASSERT_GT(csv.size(), 100u);
    OGR_L_ResetReading(layer);
    size_t at = 1;
    int rejected = 0;
    for (OGRFeatureH f; (f = OGR_L_GetNextFeature(layer)) != nullptr; OGR_F_Destroy(f), ++at) {
        ASSERT_LT(at, csv.size());
        const std::vector<std::string>& row = csv[at];
        OGRGeometryH g = OGR_F_GetGeometryRef(f);
        ASSERT_NE(g, nullptr);
        EXPECT_NEAR(OGR_G_GetX(g, 0), std::stod(row[3]), 0.01) << at;
        EXPECT_NEAR(OGR_G_GetY(g, 0), std::stod(row[4]), 0.01) << at;
        EXPECT_NEAR(OGR_F_GetFieldAsDouble(f, OGR_FD_GetFieldIndex(definition, "depth_m")),
                    std::stod(row[5]), 0.001) << at;
        EXPECT_EQ(OGR_F_GetFieldAsString(f, OGR_FD_GetFieldIndex(definition, "log")), row[6]);
        EXPECT_EQ(OGR_F_GetFieldAsInteger64(f, OGR_FD_GetFieldIndex(definition, "ping")),
                  std::stoll(row[7]));
        rejected += OGR_F_GetFieldAsInteger(f, OGR_FD_GetFieldIndex(definition, "rejected"));
        // No tide: the water level is null, not 0.
        EXPECT_FALSE(OGR_F_IsFieldSetAndNotNull(f, OGR_FD_GetFieldIndex(definition, "water_level_m")));
        // The time, to the hundredth, as the CSV's ISO text has it.
        int y, mo, d, h, mi, tz;
        float sec;
        ASSERT_TRUE(OGR_F_GetFieldAsDateTimeEx(f, OGR_FD_GetFieldIndex(definition, "time_utc"), &y,
                                               &mo, &d, &h, &mi, &sec, &tz));
        char text[40];
        std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%05.2fZ", y, mo, d, h, mi, sec);
        EXPECT_EQ(text, row[0]) << at;
        EXPECT_EQ(tz, 100);  // UTC
    }
    GDALClose(gpkg);
    EXPECT_EQ(rejected, result.counts.spikes);
    EXPECT_GT(rejected, 0);

    GDALDatasetH contours = GDALOpenEx((dir + "/d.contours.gpkg").c_str(), GDAL_OF_VECTOR,
                                       nullptr, nullptr, nullptr);
    ASSERT_NE(contours, nullptr);
    EXPECT_STREQ(GDALGetMetadataItem(contours, "VERTICAL_DATUM", nullptr), "LAT Bergen");
    EXPECT_STREQ(GDALGetMetadataItem(contours, "IHO_S44_ORDER", nullptr), "1a");
    EXPECT_STREQ(GDALGetMetadataItem(contours, "SURVEY_START_UTC", nullptr),
                 "2026-12-13T12:00:00.00Z");
    GDALClose(contours);

    GDALDatasetH bag = GDALOpen((dir + "/d.bag").c_str(), GA_ReadOnly);
    ASSERT_NE(bag, nullptr);
    EXPECT_EQ(VerticalDatumName(bag), "LAT Bergen");
    GDALClose(bag);
}

TEST_F(SurveyOutput, PingsOfABacklogKeepTheirSoundingsSpreadInTime)
{
    // Twelve pings read together after a stall are recorded with the stamp
    // of the ping before them: each still gives a sounding, at a time of its
    // own between that stamp and the next ping's.
    sim::SurveyLogSetup setup;
    setup.floor = Plane;
    setup.plan.length = 60;
    setup.plan.spacing = 8;
    setup.plan.lines = 2;
    std::string text = sim::SurveyLogText(setup);
    std::vector<size_t> stamps;  // of the pings' UTC stamps, after their "#DeviceID"
    for (size_t at = text.find("#DeviceID"); at != std::string::npos; at = text.find("#DeviceID", at + 1))
        stamps.push_back(text.find("#TimeUTC    ", at) + 12);
    ASSERT_GT(stamps.size(), 60u);
    const std::string shared = text.substr(stamps[39], 20);
    for (size_t i = 40; i < 52; ++i)
        text.replace(stamps[i], 20, shared);
    const std::string next = text.substr(stamps[52], 20);
    const std::vector<std::string> logs{dir + "/backlog.log"};
    std::ofstream(logs.back(), std::ios::binary) << text;

    SurveyOptions options;
    options.name = "backlog";
    options.cell = 1.0;
    options.outDir = dir;
    CountingObserver observer;
    const SurveyResult result = RunSurvey(options, logs, observer);
    ASSERT_TRUE(result.ok) << result.error;
    EXPECT_EQ(result.counts.noTime, 0);
    EXPECT_EQ(result.counts.noPosition, 0);
    EXPECT_EQ(result.counts.soundings, static_cast<int64_t>(stamps.size()));
    // The CSV's times of pings 40 (the stamp's own) to 53 (the next stamp):
    // increasing from the one to the other.
    std::vector<std::string> times;
    for (const auto& row : CsvRows(dir + "/backlog.soundings.csv"))
        if (row.size() > 7 && row[0] != "time_utc" && std::stoi(row[7]) >= 40 && std::stoi(row[7]) <= 53)
            times.push_back(row[0]);
    ASSERT_EQ(times.size(), 14u);
    const auto iso = [](const std::string& stamp) {  // "YYYYMMDD hh:mm:ss.hh" as the CSV writes it
        return stamp.substr(0, 4) + "-" + stamp.substr(4, 2) + "-" + stamp.substr(6, 2) + "T" +
               stamp.substr(9) + "Z";
    };
    EXPECT_EQ(times.front(), iso(shared)) << "ping 40, the stamp's own";
    EXPECT_EQ(times.back(), iso(next));
    for (size_t i = 1; i < times.size(); ++i)
        EXPECT_LT(times[i - 1], times[i]) << i;
}

// The logs are read two at a time: what the observer hears and the error
// of a bad log are still those of reading them one after the other.
TEST_F(SurveyOutput, LogsReadTogetherReportInTheirOrder)
{
    sim::SurveyLogSetup setup;
    setup.floor = Plane;
    setup.plan.length = 40;
    setup.plan.spacing = 8;
    setup.plan.lines = 2;
    std::vector<std::string> logs;
    for (int i = 0; i < 4; ++i) {
        setup.seed = static_cast<uint64_t>(i + 1);
        std::string text = sim::SurveyLogText(setup);
        // Log i has i + 1 sentences with a bad checksum, each a problem.
        for (int k = 0; k <= i; ++k)
            text.insert(text.find("#DeviceID", text.size() / 2), "$GPGGA,120000.00,6023.478,N,00519.326,E,1,09,0.9,2.0,M,44.5,M,,*00\r\n");
        logs.push_back(dir + "/part" + std::to_string(i + 1) + ".log");
        std::ofstream(logs.back(), std::ios::binary) << text;
    }
    SurveyOptions options;
    options.name = "parts";
    options.cell = 1.0;
    options.outDir = dir;
    {
        CountingObserver observer;
        const SurveyResult result = RunSurvey(options, logs, observer);
        ASSERT_TRUE(result.ok) << result.error;
        std::vector<std::string> expected;
        for (int i = 0; i < 4; ++i)
            for (int k = 0; k <= i; ++k)
                expected.push_back(logs[static_cast<size_t>(i)] + ": GPS sentence with a bad checksum skipped");
        EXPECT_EQ(observer.problems, expected);
    }

    // Two bad logs: the first of them is named, and nothing is written.
    std::ofstream(dir + "/notes.txt") << "not a log\n";
    const std::vector<std::string> bad{logs[0], dir + "/gone.log", logs[1], dir + "/notes.txt"};
    options.name = "bad";
    CountingObserver observer;
    const SurveyResult result = RunSurvey(options, bad, observer);
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.error.rfind(dir + "/gone.log: cannot read", 0), 0u) << result.error;
    EXPECT_FALSE(std::filesystem::exists(dir + "/bad.depth.tif"));

    // Cancelled from the observer while reading.
    class Cancelling : public CountingObserver {
    public:
        bool Progress(const std::string&, int64_t, int64_t, int, int) override { return false; }
    } cancelling;
    options.name = "cancelled";
    const SurveyResult stopped = RunSurvey(options, logs, cancelling);
    EXPECT_FALSE(stopped.ok);
    EXPECT_TRUE(stopped.cancelled) << stopped.error;
    EXPECT_FALSE(std::filesystem::exists(dir + "/cancelled.depth.tif"));
}

TEST_F(SurveyOutput, NothingWrittenWithoutASounding)
{
    // Pings but no GPS at all.
    const Scene scene{"", 60.3913, 5.3221, Plane, 20, 2, 1.0, NAN, 0.0, 1.0, 1, {}, {{0, 1e9}},
                      32632};
    sim::LocalFrame frame;
    std::vector<std::string> logs;
    const SurveyResult result = Survey(scene, frame, logs);
    EXPECT_FALSE(result.ok);
    EXPECT_NE(result.error.find("no sounding"), std::string::npos) << result.error;
    EXPECT_NE(result.error.find(std::to_string(result.counts.pings) + " pings"), std::string::npos)
        << result.error;
    for (const char* ending : {".soundings.csv", ".depth.tif", ".depth.png", ".contours.gpkg"})
        EXPECT_FALSE(std::filesystem::exists(dir + "/s" + ending)) << ending;
    // Nor any temporary file.
    for (const auto& entry : std::filesystem::directory_iterator(dir))
        EXPECT_EQ(entry.path().extension(), ".log") << entry.path();
}

}  // namespace
