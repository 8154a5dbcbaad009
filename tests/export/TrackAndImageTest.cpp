// The exporter's GeoJSON and GPX tracks read back with Qt's parsers, and its
// echogram image against the display's own echogram drawing.

#include <QDir>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "LogText.h"
#include "display/EchogramRenderer.h"
#include "display/FrameLayout.h"
#include "display/Palette.h"
#include "display/RangeRules.h"
#include "ExportChecks.h"
#include "export/ExportJob.h"

using namespace logtext;

namespace {

// Fixes at 02:04:04 and 02:04:05; ping 1 between them (interpolated), ping
// 2 one second after the second (that fix, no depth), ping 3 four seconds
// after it (no position). The track file holds only the line, the pings
// file only points, the GPX a point per positioned ping.
TEST(ExportTrack, LineAndPingPointsInFilesOfTheirOwnAndGpxWithDepth)
{
    QTemporaryDir dir;
    const std::string base = dir.path().toStdString() + "/t";
    EchoPing first;
    first.utcStamp = "20240102 02:04:04.50";
    EchoPing second;
    second.number = 2;
    second.altitude = "0.000";
    second.utcStamp = "20240102 02:04:06.00";
    EchoPing third = second;
    third.number = 3;
    third.altitude = "7.500";
    third.utcStamp = "20240102 02:04:09.00";
    ASSERT_TRUE(WriteFile(base + ".log", Header() + Gga(4, "6023.4000", "00519.0000") +
                                             Gga(4, "6023.4000", "00519.0000") + Ping(first) +
                                             Gga(5, "6023.5000", "00519.2000") + Ping(second) +
                                             Ping(third)));
    ExportOptions options;
    options.gpx = true;
    ProblemTexts observer;
    const ExportResult result = ExportDataLog(base + ".log", options, observer);
    ASSERT_TRUE(result.ok) << result.error;

    const QJsonArray track = FeaturesOf(base + ".track.geojson");
    ASSERT_EQ(track.size(), 1);
    const QJsonObject line = track[0].toObject();
    EXPECT_EQ(line["geometry"].toObject()["type"].toString(), "LineString");
    // The repeated fix is one position of the line.
    EXPECT_EQ(line["geometry"].toObject()["coordinates"].toArray().size(), 2);
    EXPECT_EQ(line["properties"].toObject()["name"].toString(), "t");

    const QJsonArray points = FeaturesOf(base + ".pings.geojson");
    ASSERT_EQ(points.size(), 2);
    struct Expected {
        int ping;
        double lon, lat, age;
        QJsonValue depth;
        const char* utc;
    };
    const Expected expected[] = {
        {1, 5 + 19.1 / 60, 60 + 23.45 / 60, 0.5, 5.25, "2024-01-02T02:04:04.50Z"},
        // Altitude 0: no bottom, no depth.
        {2, 5 + 19.2 / 60, 60 + 23.5 / 60, 1.0, QJsonValue(), "2024-01-02T02:04:06.00Z"},
    };
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        const QJsonObject point = points[i].toObject();
        EXPECT_EQ(point["geometry"].toObject()["type"].toString(), "Point");
        const QJsonArray at = point["geometry"].toObject()["coordinates"].toArray();
        EXPECT_NEAR(at[0].toDouble(), expected[i].lon, 1e-8);  // longitude first
        EXPECT_NEAR(at[1].toDouble(), expected[i].lat, 1e-8);
        const QJsonObject props = point["properties"].toObject();
        EXPECT_EQ(props["ping"].toInt(), expected[i].ping);
        EXPECT_EQ(props["depth_m"], expected[i].depth);
        EXPECT_DOUBLE_EQ(props["fix_age_s"].toDouble(), expected[i].age);
        EXPECT_EQ(props["time_utc"].toString(), expected[i].utc);
    }

    // GPX: the same points with their times, a depth only where the ping
    // has one, and every element in the place the schema gives it.
    QXmlStreamReader xml(QByteArray::fromStdString(ReadFile(base + ".track.gpx")));
    struct Point {
        double lat = 0, lon = 0;
        QStringList children;  // qualified names in order
        QString time, depth;
    };
    std::vector<Point> read;
    QString version;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == QLatin1String("gpx"))
            version = xml.attributes().value("version").toString();
        if (xml.name() == QLatin1String("trkpt")) {
            read.push_back({xml.attributes().value("lat").toDouble(),
                            xml.attributes().value("lon").toDouble(), {}, {}, {}});
            continue;
        }
        if (read.empty())
            continue;
        read.back().children << xml.qualifiedName().toString();
        if (xml.name() == QLatin1String("time"))
            read.back().time = xml.readElementText();
        else if (xml.name() == QLatin1String("depth")) {
            EXPECT_EQ(xml.namespaceUri().toString(),
                      "http://www.garmin.com/xmlschemas/TrackPointExtension/v1");
            read.back().depth = xml.readElementText();
        }
    }
    ASSERT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    EXPECT_EQ(version, "1.1");
    ASSERT_EQ(read.size(), 2u);
    EXPECT_NEAR(read[0].lat, expected[0].lat, 1e-8);
    EXPECT_NEAR(read[0].lon, expected[0].lon, 1e-8);
    EXPECT_EQ(read[0].time, "2024-01-02T02:04:04.50Z");
    EXPECT_EQ(read[0].children, QStringList({"time", "extensions", "gpxtpx:TrackPointExtension",
                                             "gpxtpx:depth"}));
    EXPECT_EQ(read[0].depth, "5.250");
    EXPECT_EQ(read[1].children, QStringList({"time"}));  // depth 0: none given
    EXPECT_NEAR(read[1].lat, expected[1].lat, 1e-8);
}

// Pings whose samples make a sloping band, so every column differs.
std::vector<EchoPing> BandPings(int count, int samples)
{
    std::vector<EchoPing> pings;
    for (int i = 0; i < count; ++i) {
        EchoPing p;
        p.number = i + 1;
        p.samples.assign(static_cast<size_t>(samples), 3);
        for (int k = 0; k < samples; ++k)
            p.samples[static_cast<size_t>(k)] = (k * 7 + i * 13) % 1024;
        for (int k = 40 + i % 200; k < 60 + i % 200 && k < samples; ++k)
            p.samples[static_cast<size_t>(k)] = 1000;
        pings.push_back(p);
    }
    return pings;
}

TEST(ExportImage, ColumnsMatchTheDisplayEchogramOfTheSamePings)
{
    const int count = 300;
    const int samples = 500;
    QTemporaryDir dir;
    const std::string input = dir.path().toStdString() + "/e.log";
    std::string log = Header();
    const std::vector<EchoPing> pings = BandPings(count, samples);
    for (const EchoPing& p : pings)
        log += Ping(p);
    ASSERT_TRUE(WriteFile(input, log));

    for (const bool linear : {false, true}) {
        SCOPED_TRACE(linear ? "linear" : "dB");
        ExportOptions options;
        options.png = true;
        options.pngStyle.linear = linear;
        options.pngStyle.paletteChoice = kGray;
        ProblemTexts observer;
        const ExportResult result = ExportDataLog(input, options, observer);
        ASSERT_TRUE(result.ok) << result.error;
        const QImage image(dir.path() + "/e.echogram.png");
        ASSERT_FALSE(image.isNull());
        EXPECT_EQ(image.width(), EchogramTiles::Width(count));
        EXPECT_EQ(image.height(), 488);

        // The display's plain echogram of the same pings: history row k
        // holds ping k, and a layer 150 pixels wider than the columns puts
        // ping k in column 40 + k when lastPing = count.
        const int H = image.height();
        auto history = std::make_unique<int32_t[][kPingHistorySlots]>(kPingRowsInUse);
        for (int i = 0; i < count; ++i) {
            // Slot 0 holds the "##DataStart" line's 0, the samples follow.
            int32_t slot = 1;
            for (int v : pings[static_cast<size_t>(i)].samples)
                history[i][slot++] = v;
        }
        std::vector<uint32_t> pixels(static_cast<size_t>((40 + count + 150) * H));
        PixelBuffer layer{pixels.data(), 40 + count + 150, H, 40 + count + 150};
        int32_t planes[3][kPaletteSize] = {};
        FillPalette(kGray, planes);
        uint32_t colours[kPaletteSize];
        PaletteColours(planes, colours);
        EchogramStyle style;
        style.slotsPerRow = SlotsPerPixelRow(SamplesShown("Auto Range", 40.0f, samples, 10000), H);
        style.linear = linear;
        style.colours = colours;
        DrawEchogramColumnsByFormula(layer, history.get(), count, style);

        // Every echogram pixel off the grid lines (the time ticks lie on
        // every hundredth column, the depth lines on their rows).
        const float range = DepthRangeMetres("Auto Range", 10000);
        const std::vector<int> gridRows =
            DepthGridRows(H, DepthStep(range), range);
        int compared = 0;
        int differing = 0;
        for (int k = 0; k < count; ++k) {
            if (k % 100 == 0)
                continue;
            for (int y = kEchogramTop; y < H - kEchogramBottomMargin; ++y) {
                if (std::find(gridRows.begin(), gridRows.end(), y) != gridRows.end())
                    continue;
                ++compared;
                differing += (image.pixel(EchogramTiles::kLeft + k, y) & 0xffffff) !=
                             (layer.At(kEchogramLeft + k, y) & 0xffffff);
            }
        }
        EXPECT_GT(compared, 100000);
        EXPECT_EQ(differing, 0);
    }
}

// Ten pings at 4 m with 1 cm samples, then ten at 20 m with 4 cm samples,
// the bottom of both at its known depth: the picture is 20 m deep, and
// every column shows its bottom at its own depth and nothing below its data.
TEST(ExportImage, EveryPingIsPlacedByItsOwnDepthScale)
{
    QTemporaryDir dir;
    const std::string input = dir.path().toStdString() + "/s.log";
    std::string log = Header();
    for (int i = 0; i < 20; ++i) {
        const bool shallow = i < 10;
        EchoPing p;
        p.number = i + 1;
        p.range = shallow ? "4.000" : "20.000";
        p.resolution = shallow ? "10.000" : "40.000";
        p.samples.assign(shallow ? 400 : 500, 3);
        p.samples[shallow ? 199 : 224] = 1000;  // slot 200 or 225: 2 m or 9 m (off the grid lines)
        log += Ping(p);
    }
    ASSERT_TRUE(WriteFile(input, log));
    ExportOptions options;
    options.png = true;
    options.pngStyle.linear = true;
    options.pngStyle.paletteChoice = kGrayInverse;
    ProblemTexts observer;
    const ExportResult result = ExportDataLog(input, options, observer);
    ASSERT_TRUE(result.ok) << result.error;
    const QImage image(dir.path() + "/s.echogram.png");
    ASSERT_FALSE(image.isNull());
    const int rows = image.height() - 60;
    for (int i = 0; i < 20; ++i) {
        SCOPED_TRACE(i);
        const bool shallow = i < 10;
        const int x = EchogramTiles::kLeft + i;
        int bright = -1;
        for (int y = 30; y < 30 + rows && bright < 0; ++y)
            if (qRed(image.pixel(x, y)) > 200)
                bright = y - 30;
        EXPECT_NEAR(bright, (shallow ? 2.0 : 9.0) / 20.0 * rows, 2);
        if (shallow) {
            // Black, or the depth grid's dotted grey drawn over it.
            for (int y = 30 + rows * 4 / 20 + 2; y < 30 + rows; ++y)
                ASSERT_TRUE(image.pixel(x, y) == qRgb(0, 0, 0) || image.pixel(x, y) == qRgb(100, 100, 100))
                    << y;
        }
    }
}

TEST(ExportImage, LongFilesAreSplitIntoNumberedTiles)
{
    EXPECT_EQ(TileCount(1), 1);
    EXPECT_EQ(TileCount(kMaxTileColumns), 1);
    EXPECT_EQ(TileCount(kMaxTileColumns + 1), 2);
    EXPECT_EQ(TilePath("a/x.echogram", 0, 1), "a/x.echogram.png");
    EXPECT_EQ(TilePath("a/x.echogram", 1, 3), "a/x.echogram-002.png");

    QTemporaryDir dir;
    const std::string input = dir.path().toStdString() + "/long.log";
    std::string log = Header();
    EchoPing p;
    p.samples.assign(20, 500);
    for (int i = 1; i <= kMaxTileColumns + 10; ++i) {
        p.number = i;
        log += Ping(p);
    }
    ASSERT_TRUE(WriteFile(input, log));
    ExportOptions options;
    options.png = true;
    options.pingsCsv = false;
    options.geojson = false;
    ProblemTexts observer;
    const ExportResult result = ExportDataLog(input, options, observer);
    ASSERT_TRUE(result.ok) << result.error;
    EXPECT_EQ(QImage(dir.path() + "/long.echogram-001.png").width(),
              EchogramTiles::Width(kMaxTileColumns));
    EXPECT_EQ(QImage(dir.path() + "/long.echogram-002.png").width(), EchogramTiles::Width(10));
    EXPECT_FALSE(Exists(dir.path().toStdString() + "/long.echogram.png"));
    EXPECT_FALSE(Exists(dir.path().toStdString() + "/long.pings.csv"));
}

}  // namespace
