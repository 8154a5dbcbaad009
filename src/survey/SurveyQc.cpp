/*
 * Compares the survey with itself and writes the result out. SurveyQuality keeps the accepted
 * soundings and estimates each one's heading from its neighbours in the same log. It buckets them
 * into squares one radius wide and collects depth differences of close pairs into overall figures
 * and per-log median offsets. QcJson and QcText only format a finished report.
 */
#include "survey/SurveyQc.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>

#include "export/TrackWriter.h"

namespace {

// Same-log pairs closer in time than this are one pass over the same water, not a crossing.
constexpr double kSameLogSeconds = 30.0;
constexpr double kHeadingDegrees = 45.0;
constexpr double kPi = 3.14159265358979323846;

// The values are taken by copy because nth_element reorders them. For an even count, the result is
// the mean of the element at size/2 and the largest of the lower half: {1, 4, 2, 3} gives (3 + 2)
// / 2 = 2.5.
double Median(std::vector<double> values)
{
    if (values.empty())
        return NAN;
    const auto middle = values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2);
    std::nth_element(values.begin(), middle, values.end());
    if (values.size() % 2 == 1)
        return *middle;
    return (*middle + *std::max_element(values.begin(), middle)) / 2.0;
}

// The angle between two headings taken as lines (a line sailed either way),
// 0 to 90 degrees.
double LineAngle(double a, double b)
{
    // Example: headings 10 and 200 differ by 190, which fmod turns into 10. Headings 0 and 135
    // differ by 135, which is folded to 45.
    double d = std::fmod(std::fabs(a - b), 180.0);
    if (d > 90.0)
        d = 180.0 - d;
    return d;
}

std::string Figure(double value, int decimals)
{
    // NaN and infinities become the literal null, so an unset figure still leaves valid JSON; the
    // text report prints it as null too.
    if (!std::isfinite(value))
        return "null";
    char text[48];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

}  // namespace

QcReport SurveyQuality(const std::vector<Sounding>& all, const std::vector<std::string>& logs,
                       double radius, const SurveyOrder& order)
{
    QcReport report;
    report.order = order.name;
    // These are pointers into `all`, kept in its order; every index below refers to this filtered
    // list.
    std::vector<const Sounding*> s;
    for (const Sounding& x : all)
        if (!x.rejected && !x.outsideTide)
            s.push_back(&x);
    report.soundings = static_cast<int64_t>(s.size());
    for (const Sounding* x : s)
        report.reduced += std::isfinite(x->waterLevel);
    // Headings from the neighbours along each log.
    std::vector<double> heading(s.size(), NAN);
    for (size_t i = 0; i < s.size(); ++i) {
        // The neighbours before and after in the same log give a central difference, and at a
        // log's end the sounding itself stands in. A sounding alone in its log keeps a NaN
        // heading, and atan2 of east over north gives a bearing clockwise from north.
        const size_t a = i > 0 && s[i - 1]->log == s[i]->log ? i - 1 : i;
        const size_t b = i + 1 < s.size() && s[i + 1]->log == s[i]->log ? i + 1 : i;
        if (a != b)
            heading[i] = std::atan2(s[b]->easting - s[a]->easting, s[b]->northing - s[a]->northing) *
                         180.0 / kPi;
    }
    // Soundings by square of the radius: partners lie in the 3 × 3 around.
    const auto key = [&](double e, double n) {
        // This uses floor rather than truncation, so squares stay one radius wide across zero:
        // with radius 2, easting -0.5 falls in square -1.
        return std::make_pair(static_cast<int64_t>(std::floor(e / radius)),
                              static_cast<int64_t>(std::floor(n / radius)));
    };
    std::vector<std::pair<std::pair<int64_t, int64_t>, uint32_t>> squares;
    squares.reserve(s.size());
    for (size_t i = 0; i < s.size(); ++i)
        squares.push_back({key(s[i]->easting, s[i]->northing), static_cast<uint32_t>(i)});
    // Sorting puts the soundings of one square together; searching with index 0 lands on a
    // square's first entry.
    std::sort(squares.begin(), squares.end());

    std::vector<double> differences, absolute;
    int64_t within = 0;
    std::vector<std::vector<double>> offsets(logs.size());
    std::vector<int64_t> perLog(logs.size(), 0);
    for (size_t i = 0; i < s.size(); ++i) {
        ++perLog[static_cast<size_t>(s[i]->log)];
        const auto [kx, ky] = key(s[i]->easting, s[i]->northing);
        for (int64_t dx = -1; dx <= 1; ++dx)
            for (int64_t dy = -1; dy <= 1; ++dy) {
                const std::pair<int64_t, int64_t> k{kx + dx, ky + dy};
                auto at = std::lower_bound(squares.begin(), squares.end(), std::make_pair(k, 0u));
                for (; at != squares.end() && at->first == k; ++at) {
                    const size_t j = at->second;
                    if (j <= i)
                        continue;
                    const Sounding& p = *s[i];
                    const Sounding& q = *s[j];
                    if (std::hypot(p.easting - q.easting, p.northing - q.northing) >= radius)
                        continue;
                    // An unknown heading, as with a log of one sounding, rules a same-log pair
                    // out.
                    if (p.log == q.log &&
                        (std::fabs(p.t - q.t) < kSameLogSeconds || !std::isfinite(heading[i]) ||
                         !std::isfinite(heading[j]) ||
                         LineAngle(heading[i], heading[j]) <= kHeadingDegrees))
                        continue;
                    const double d = p.depth - q.depth;
                    differences.push_back(d);
                    absolute.push_back(std::fabs(d));
                    // Each difference is judged against the TVU at the pair's mean depth: at 20 m
                    // in order 1a that is 0.564 m.
                    within += std::fabs(d) <= order.Tvu((p.depth + q.depth) / 2.0);
                    // Only pairs from two logs feed the per-log offsets. Each log receives its own
                    // depth minus the other's, hence -d for q.
                    if (p.log != q.log) {
                        offsets[static_cast<size_t>(p.log)].push_back(d);
                        offsets[static_cast<size_t>(q.log)].push_back(-d);
                    }
                }
            }
    }
    report.crossings = static_cast<int64_t>(differences.size());
    if (!differences.empty()) {
        double sum = 0, squaresSum = 0;
        for (double d : differences) {
            sum += d;
            squaresSum += d * d;
        }
        const double n = static_cast<double>(differences.size());
        report.meanDifference = sum / n;
        report.sdDifference =
            n > 1 ? std::sqrt(std::max(0.0, (squaresSum - sum * sum / n) / (n - 1))) : 0.0;
        std::sort(absolute.begin(), absolute.end());
        // This is the nearest rank: with 10 differences, ceil(9.5) = 10 selects the largest.
        report.p95Absolute = absolute[static_cast<size_t>(std::ceil(0.95 * n)) - 1];
        report.maxAbsolute = absolute.back();
        report.withinTvuFraction = static_cast<double>(within) / n;
    }
    std::vector<std::vector<double>> depths(logs.size());
    for (const Sounding* x : s)
        depths[static_cast<size_t>(x->log)].push_back(x->depth);
    // A sounding's log number indexes `logs`, so it must lie below logs.size(). coverageFraction
    // is never set here.
    for (size_t l = 0; l < logs.size(); ++l) {
        QcLog line;
        line.log = logs[l];
        line.soundings = perLog[l];
        line.crossings = static_cast<int64_t>(offsets[l].size());
        line.medianOffset = Median(offsets[l]);
        const double depth = Median(depths[l]);
        // Example: at a median depth of 20 m in order 1a, an offset beyond 0.282 m flags the log.
        // A log without crossings has a NaN offset and is never flagged.
        line.flagged = std::isfinite(line.medianOffset) && std::isfinite(depth) &&
                       std::fabs(line.medianOffset) > 0.5 * order.Tvu(depth);
        report.logs.push_back(line);
    }
    return report;
}

std::string QcJson(const QcReport& r)
{
    std::string out = "{\"order\": " + JsonString(r.order) +
                      ", \"soundings\": " + std::to_string(r.soundings) +
                      ", \"reduced\": " + std::to_string(r.reduced) +
                      ", \"coverage_fraction\": " + Figure(r.coverageFraction, 4) +
                      ",\n \"crossings\": {\"count\": " + std::to_string(r.crossings) +
                      ", \"mean_m\": " + Figure(r.meanDifference, 4) +
                      ", \"sd_m\": " + Figure(r.sdDifference, 4) +
                      ", \"p95_abs_m\": " + Figure(r.p95Absolute, 4) +
                      ", \"max_abs_m\": " + Figure(r.maxAbsolute, 4) +
                      ", \"within_tvu_fraction\": " + Figure(r.withinTvuFraction, 4) +
                      "},\n \"lines\": [";
    for (size_t i = 0; i < r.logs.size(); ++i) {
        const QcLog& l = r.logs[i];
        out += std::string(i ? ",\n  " : "\n  ") + "{\"log\": " + JsonString(l.log) +
               ", \"soundings\": " + std::to_string(l.soundings) +
               ", \"crossings\": " + std::to_string(l.crossings) +
               ", \"median_offset_m\": " + Figure(l.medianOffset, 4) +
               ", \"flagged\": " + (l.flagged ? "true" : "false") + "}";
    }
    return out + "]}\n";
}

std::string QcText(const QcReport& r)
{
    // Fractions are shown as percentages with one decimal, and metres with three decimals, against
    // four in the JSON.
    std::string out = "Survey quality (IHO S-44 order " + r.order + ")\n";
    out += "Soundings gridded: " + std::to_string(r.soundings) + ", reduced by the tide: " +
           std::to_string(r.reduced) + "\n";
    out += "Filled cells holding a sounding: " + Figure(100.0 * r.coverageFraction, 1) + " %\n";
    out += "Crossings: " + std::to_string(r.crossings) + "; difference mean " +
           Figure(r.meanDifference, 3) + " m, sd " + Figure(r.sdDifference, 3) +
           " m, 95 % of |difference| within " + Figure(r.p95Absolute, 3) + " m, largest " +
           Figure(r.maxAbsolute, 3) + " m; within the TVU: " +
           Figure(100.0 * r.withinTvuFraction, 1) + " %\n";
    out += "Logs:\n";
    for (const QcLog& l : r.logs)
        out += "  " + l.log + ": " + std::to_string(l.soundings) + " soundings, " +
               std::to_string(l.crossings) + " crossings, median offset " +
               Figure(l.medianOffset, 3) + " m" + (l.flagged ? "  FLAGGED" : "") + "\n";
    return out;
}
