/*
 * Geometry for the depth picture, all in pixel coordinates. SmoothedLine cuts corners in the
 * Chaikin way, and ThinnedLine runs Douglas-Peucker with an explicit stack over a keep mask.
 * ContourLabelPlaces walks each contour by arc length, looking for nearly straight stretches where
 * an upright label box fits inside the bounds without overlapping any box placed so far. Those
 * boxes carry over from line to line, so lines earlier in `lines` get first pick of the space.
 */
#include "survey/PictureLines.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

constexpr double kPi = 3.14159265358979323846;

bool Closed(const PictureLine& line)
{
    // A line counts as closed only with more than three points and its first point repeated at the
    // end.
    return line.size() > 3 && line.front() == line.back();
}

double Distance(const PicturePoint& a, const PicturePoint& b)
{
    return std::hypot(b.first - a.first, b.second - a.second);
}

// Distance of p from the segment a-b.
double SegmentDistance(const PicturePoint& p, const PicturePoint& a, const PicturePoint& b)
{
    const double dx = b.first - a.first, dy = b.second - a.second;
    const double length2 = dx * dx + dy * dy;
    // Projects p onto a-b and clamps the result to the segment; a zero-length segment is measured
    // from a.
    double t = length2 > 0 ? ((p.first - a.first) * dx + (p.second - a.second) * dy) / length2 : 0;
    t = std::clamp(t, 0.0, 1.0);
    return std::hypot(p.first - (a.first + t * dx), p.second - (a.second + t * dy));
}

// Marks in `keep` the points Douglas-Peucker keeps strictly between `from` and `to`; the caller
// must already have marked the two end points.
void Thin(const PictureLine& line, size_t from, size_t to, double tolerance,
          std::vector<bool>& keep)
{
    // An explicit stack: a contour can have many thousand points.
    std::vector<std::pair<size_t, size_t>> spans{{from, to}};
    while (!spans.empty()) {
        const auto [a, b] = spans.back();
        spans.pop_back();
        double farthest = 0;
        size_t at = a;
        for (size_t i = a + 1; i < b; ++i)
            if (const double d = SegmentDistance(line[i], line[a], line[b]); d > farthest) {
                farthest = d;
                at = i;
            }
        // When the farthest point is within tolerance, every point between a and b stays unmarked
        // and is dropped.
        if (farthest > tolerance) {
            keep[at] = true;
            spans.emplace_back(a, at);
            spans.emplace_back(at, b);
        }
    }
}

// A label's box: centre, half extents along and across, and direction.
struct Box {
    double x, y, halfLength, halfHeight, cosine, sine;

    std::array<PicturePoint, 4> Corners() const
    {
        std::array<PicturePoint, 4> corners;
        const double ax = cosine * halfLength, ay = sine * halfLength;
        const double bx = -sine * halfHeight, by = cosine * halfHeight;
        corners[0] = {x - ax - bx, y - ay - by};
        corners[1] = {x + ax - bx, y + ay - by};
        corners[2] = {x + ax + bx, y + ay + by};
        corners[3] = {x - ax + bx, y - ay + by};
        return corners;
    }
};

// Whether two boxes overlap: no axis of either separates them.
bool Overlap(const Box& a, const Box& b)
{
    // Separating-axis test on the edge directions of both rectangles. Only a strict gap separates
    // them, so boxes that merely touch count as overlapping.
    const auto ca = a.Corners(), cb = b.Corners();
    for (const Box* box : {&a, &b})
        for (const auto& [ux, uy] : {PicturePoint{box->cosine, box->sine},
                                     PicturePoint{-box->sine, box->cosine}}) {
            double minA = INFINITY, maxA = -INFINITY, minB = INFINITY, maxB = -INFINITY;
            for (const auto& [x, y] : ca) {
                minA = std::min(minA, x * ux + y * uy);
                maxA = std::max(maxA, x * ux + y * uy);
            }
            for (const auto& [x, y] : cb) {
                minB = std::min(minB, x * ux + y * uy);
                maxB = std::max(maxB, x * ux + y * uy);
            }
            if (maxA < minB || maxB < minA)
                return false;
        }
    return true;
}

// The point at arc length `s` of the line, with `lengths` its cumulative arc lengths.
PicturePoint PointAt(const PictureLine& line, const std::vector<double>& lengths, double s)
{
    // Finds the segment that holds s. Clamping i to 1..size-1, together with the clamp on t, pins
    // an s before the start or past the end to the line's first or last point. The line needs at
    // least two points.
    const auto upper = std::upper_bound(lengths.begin(), lengths.end(), s);
    const size_t i = static_cast<size_t>(std::clamp<std::ptrdiff_t>(
        upper - lengths.begin(), 1, static_cast<std::ptrdiff_t>(lengths.size()) - 1));
    const double span = lengths[i] - lengths[i - 1];
    const double t = span > 0 ? std::clamp((s - lengths[i - 1]) / span, 0.0, 1.0) : 0.0;
    return {line[i - 1].first + t * (line[i].first - line[i - 1].first),
            line[i - 1].second + t * (line[i].second - line[i - 1].second)};
}

}  // namespace

PictureLine SmoothedLine(const PictureLine& line, int passes)
{
    // Each pass replaces every segment with points at its quarter and three-quarter marks, roughly
    // doubling the count; a line of fewer than three points is returned unchanged.
    PictureLine result = line;
    for (int pass = 0; pass < passes && result.size() >= 3; ++pass) {
        const bool closed = Closed(result);
        PictureLine next;
        next.reserve(result.size() * 2);
        if (!closed)
            next.push_back(result.front());
        for (size_t i = 0; i + 1 < result.size(); ++i) {
            const PicturePoint& a = result[i];
            const PicturePoint& b = result[i + 1];
            next.emplace_back(0.75 * a.first + 0.25 * b.first, 0.75 * a.second + 0.25 * b.second);
            next.emplace_back(0.25 * a.first + 0.75 * b.first, 0.25 * a.second + 0.75 * b.second);
        }
        if (closed)
            next.push_back(next.front());
        else
            next.push_back(result.back());
        result = std::move(next);
    }
    return result;
}

PictureLine ThinnedLine(const PictureLine& line, double tolerance)
{
    // With fewer than three points there is no inner point to drop.
    if (line.size() < 3)
        return line;
    std::vector<bool> keep(line.size(), false);
    keep.front() = keep.back() = true;
    Thin(line, 0, line.size() - 1, tolerance, keep);
    PictureLine result;
    for (size_t i = 0; i < line.size(); ++i)
        if (keep[i])
            result.push_back(line[i]);
    return result;
}

std::vector<LabelPlace> ContourLabelPlaces(const std::vector<PictureLine>& lines,
                                           const std::vector<double>& widths,
                                           const LabelRules& rules)
{
    std::vector<LabelPlace> places;
    std::vector<Box> boxes;
    // Spacing is floored at one pixel, so a zero or negative spacing cannot make the stretch count
    // blow up.
    const double spacing = std::max(rules.spacing, 1.0);
    for (size_t l = 0; l < lines.size() && l < widths.size(); ++l) {
        const PictureLine& line = lines[l];
        if (line.size() < 2)
            continue;
        // Room for the text and a little on either side.
        const double width = widths[l] + rules.height * 0.6;
        std::vector<double> lengths(line.size(), 0.0);
        for (size_t i = 1; i < line.size(); ++i)
            lengths[i] = lengths[i - 1] + Distance(line[i - 1], line[i]);
        const double total = lengths.back();
        // A line shorter than 1.2 label widths gets no label.
        if (total < width * 1.2)
            continue;
        // Labels at the middle of each stretch of `spacing`; a label that
        // does not fit there slides along its stretch, half a width a time.
        const int stretches = std::max(1, static_cast<int>(std::floor(total / spacing)));
        const double stretch = total / stretches;
        for (int k = 0; k < stretches; ++k) {
            const double middle = stretch * (k + 0.5);
            // Tries 2·floor(stretch / width) + 1 positions. Positions more than half a stretch
            // from the middle, or running off either end of the line, are skipped.
            for (int shift = 0; shift <= 2 * static_cast<int>(stretch / width); ++shift) {
                // 0, -1, +1, -2, +2 ... half widths.
                const int halfWidths = (shift % 2 == 0 ? 1 : -1) * ((shift + 1) / 2);
                const double offset = halfWidths * width * 0.5;
                const double s = middle + offset;
                if (s - width / 2 < 0 || s + width / 2 > total || std::abs(offset) > stretch / 2)
                    continue;
                const PicturePoint a = PointAt(line, lengths, s - width / 2);
                const PicturePoint b = PointAt(line, lengths, s + width / 2);
                // Nearly straight: the chord nearly the arc, no point far off it.
                if (Distance(a, b) < 0.92 * width)
                    continue;
                bool straight = true;
                for (size_t i = 0; i < line.size() && straight; ++i)
                    if (lengths[i] > s - width / 2 && lengths[i] < s + width / 2)
                        straight = SegmentDistance(line[i], a, b) <= rules.height * 0.3;
                if (!straight)
                    continue;
                const PicturePoint c = PointAt(line, lengths, s);
                double angle = std::atan2(b.second - a.second, b.first - a.first);
                // Upright, and on the steep lines reading upward as a map's
                // labels do, to 10° past the vertical either way: so the
                // labels of nearly north-south contours all read alike.
                constexpr double kSteep = 80.0 * kPi / 180.0;
                // atan2 gives (-180°, 180°], which is folded into (-100°, 80°]. Example: 120°
                // becomes -60°, -150° becomes 30°, and 85° becomes -95°, so steep lines read
                // upward.
                if (angle > kSteep + 1e-9)
                    angle -= kPi;
                else if (angle <= kSteep - kPi + 1e-9)
                    angle += kPi;
                // The box is centred on the line point, with a half height of 0.6 label heights.
                const Box box{c.first, c.second, width / 2, rules.height * 0.6,
                              std::cos(angle), std::sin(angle)};
                bool fits = true;
                for (const auto& [x, y] : box.Corners())
                    fits = fits && x >= rules.left && x <= rules.right && y >= rules.top &&
                           y <= rules.bottom;
                for (size_t i = 0; i < boxes.size() && fits; ++i)
                    fits = !Overlap(box, boxes[i]);
                if (!fits)
                    continue;
                // The first shift that fits wins, and the loop goes on to the next stretch.
                boxes.push_back(box);
                // The angle is turned to degrees; with y pointing down, a positive angle turns
                // clockwise on screen.
                places.push_back({l, c.first, c.second, angle * 180.0 / kPi});
                break;
            }
        }
    }
    return places;
}
