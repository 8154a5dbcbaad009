#pragma once
// The lines of the depth picture in picture pixels: contours rounded off,
// tracks thinned to what a pixel shows, and where the contours' depth
// labels go. Free of Qt; the picture draws what these give.

#include <cstddef>
#include <utility>
#include <vector>

using PicturePoint = std::pair<double, double>;  // x right, y down, pixels
using PictureLine = std::vector<PicturePoint>;

// The line rounded off by corner cutting (Chaikin), `passes` times: the
// cell-sized steps of a contour become a smooth curve within half a step
// of them. An open line keeps its end points; a closed one (first point
// equal to the last) stays closed.
PictureLine SmoothedLine(const PictureLine& line, int passes = 2);

// The line with the points dropped that lie within `tolerance` pixels of
// the straight line through the kept ones around them (Douglas-Peucker).
PictureLine ThinnedLine(const PictureLine& line, double tolerance = 0.5);

struct LabelPlace {
    size_t line;     // index of the contour
    double x, y;     // centre of the label, on the line
    double degrees;  // rotation of the text, clockwise, -100..80: upright, reading up steep lines
};

struct LabelRules {
    double spacing = 400;    // pixels along a line between its labels
    double height = 16;      // pixels of a label's text
    double left = 0, top = 0, right = 0, bottom = 0;  // labels stay inside
};

// Places for depth labels along the contours: on a nearly straight stretch
// as long as the label (its width in `widths`, per line), about `spacing`
// apart along each line, at least one on every line long enough to carry
// one, none overlapping another or leaving the bounds.
std::vector<LabelPlace> ContourLabelPlaces(const std::vector<PictureLine>& lines,
                                           const std::vector<double>& widths,
                                           const LabelRules& rules);
