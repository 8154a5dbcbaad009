/*
 * Works out the automatic grid of a depth map from the survey lines. GridForLogs reads the logs as
 * the survey does, with its problem reports held back, and passes the soundings to
 * MeasureLineSpacing. That function projects the soundings to the UTM zone of their centre and
 * averages them per cell and line. It then triangulates those means and takes the median spacing
 * between neighbouring lines. GridForLineSpacing turns that spacing and the extent into a cell
 * size and a fill distance. MeasureLineSpacing also writes the eastings and northings back into
 * the soundings.
 */
#include "app/DepthMapGrid.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>

#include "survey/Projection.h"
#include "survey/Survey.h"
#include "survey/SurveyLines.h"
#include "survey/SurveyLogs.h"
#include "survey/TriangleLimit.h"
#include "survey/UtmZone.h"

namespace {

// The largest of 0.5, 1, 2, 5, 10, 20, 50 ... metres at most `length`;
// 0.5 when even that is larger.
double RoundSizeAtMost(double length)
{
    // Candidates rise through each decade and across decades, so the last one that fits is the
    // largest; for example 3.7 tries 0.5, 1 and 2 and rejects 5, giving 2, while 0.3 keeps 0.5.
    double best = 0.5;
    static constexpr double kRound[] = {1.0, 2.0, 5.0};
    // Decades run from 0.1 to 1e6, so the largest candidate is 5e6.
    for (double decade = 0.1; decade < 1.0e7; decade *= 10.0)
        for (double r : kRound)
            if (r * decade >= 0.5 && r * decade <= length)
                best = r * decade;
    return best;
}

// Passes the progress on, so the operator can cancel the measuring, and
// keeps the problems back: the survey tells them itself afterwards.
class Progressless : public ExportObserver {
public:
    explicit Progressless(ExportObserver& outer) : m_Outer(outer) {}
    // Problems are dropped; Progress returns the outer observer's answer, so its false still
    // cancels the reading.
    void Problem(const std::string&, int64_t, const std::string&) override {}
    bool Progress(const std::string& file, int64_t done, int64_t total, int pass, int passes) override
    {
        return m_Outer.Progress(file, done, total, pass, passes);
    }

private:
    ExportObserver& m_Outer;
};

}  // namespace

DepthMapGrid GridForLineSpacing(double spacing, double width, double height)
{
    DepthMapGrid grid;
    grid.spacing = spacing;
    const double extentCell = AutomaticCellSize(width, height);
    // Written as !(spacing > 0) so that NaN, zero, negative and infinite spacings all take this
    // branch.
    if (!(spacing > 0.0) || !std::isfinite(spacing)) {
        grid.cell = extentCell;
        grid.fill = NAN;
        return grid;
    }
    grid.cell = std::max(extentCell, RoundSizeAtMost(spacing / 10.0));
    // Example: spacing 20 with an extent cell of 1 gives a cell of RoundSizeAtMost(2) = 2 and a
    // fill of max(15, 6) = 15.
    grid.fill = std::max(0.75 * spacing, 3.0 * grid.cell);
    return grid;
}

double MeasureLineSpacing(std::vector<Sounding>& soundings, double& width, double& height,
                          std::string& error)
{
    // Zeroed first, so an empty input or a failed projection leaves an extent of zero.
    width = height = 0;
    if (soundings.empty())
        return NAN;
    std::vector<GeoPoint> points;
    points.reserve(soundings.size());
    for (const Sounding& s : soundings)
        points.push_back(GeoPoint{s.latitude, s.longitude});
    GeoPoint centre{};
    // The centre only chooses the UTM zone; all soundings are projected into that one zone.
    CentreOf(points, centre);
    std::vector<double> x(soundings.size()), y(soundings.size());
    for (size_t i = 0; i < soundings.size(); ++i) {
        x[i] = soundings[i].longitude;
        y[i] = soundings[i].latitude;
    }
    // After this call, x and y are read as eastings and northings.
    error = ProjectToUtm(UtmEpsgOf(centre.latitude, centre.longitude), x, y);
    if (!error.empty())
        return NAN;
    // The extent covers every sounding, rejected ones included; only the means below skip rejected
    // soundings.
    double west = INFINITY, east = -INFINITY, south = INFINITY, north = -INFINITY;
    for (size_t i = 0; i < soundings.size(); ++i) {
        soundings[i].easting = x[i];
        soundings[i].northing = y[i];
        west = std::min(west, x[i]);
        east = std::max(east, x[i]);
        south = std::min(south, y[i]);
        north = std::max(north, y[i]);
    }
    width = east - west;
    height = north - south;

    // A mean per cell and line, as the survey's grid triangulates them.
    const double bin = AutomaticCellSize(width, height);
    const std::vector<int32_t> lines = SurveyLineNumbers(soundings);
    struct Mean {
        double x = 0, y = 0;
        int n = 0;
    };
    // The line number in the key keeps soundings of two lines in one cell apart, so triangles can
    // join neighbouring lines; the map yields the means in key order.
    std::map<std::tuple<int64_t, int64_t, int32_t>, Mean> means;
    for (size_t i = 0; i < soundings.size(); ++i) {
        if (soundings[i].rejected)
            continue;
        // Columns and rows count from the west and south edges; with a bin of 2 and an offset of
        // 5.3 the column is 2.
        Mean& m = means[{static_cast<int64_t>(std::floor((x[i] - west) / bin)),
                         static_cast<int64_t>(std::floor((y[i] - south) / bin)), lines[i]}];
        m.x += x[i];
        m.y += y[i];
        ++m.n;
    }
    std::vector<double> mx, my;
    std::vector<int32_t> line;
    for (const auto& [key, m] : means) {
        // Each entry holds at least one sounding, because it is created only where a sounding is
        // added.
        mx.push_back(m.x / m.n);
        my.push_back(m.y / m.n);
        line.push_back(std::get<2>(key));
    }
    const std::vector<Triangle> triangles = DelaunayTriangles(mx, my);
    // Without any triangle, for example with fewer than three means, the spacing is unknown.
    return triangles.empty() ? NAN : MedianLineSpacing(triangles, mx, my, line);
}

DepthMapGrid GridForLogs(const std::vector<std::string>& logs, ExportObserver& observer,
                         std::string& error, bool& cancelled)
{
    Progressless quiet(observer);
    SurveyReading reading = ReadSurveyLogs(logs, DepthCorrections{}, -1, quiet);
    // Copied before the error check, so a cancellation is reported even when the reading also
    // failed.
    cancelled = reading.cancelled;
    if (!reading.error.empty()) {
        error = reading.error;
        // On failure the grid is all zeros, not NaN.
        return {};
    }
    double width = 0, height = 0;
    const double spacing = MeasureLineSpacing(reading.soundings, width, height, error);
    if (!error.empty())
        return {};
    return GridForLineSpacing(spacing, width, height);
}
