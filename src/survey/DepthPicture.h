#pragma once
// The depth grid as a picture a surveyor reads at a glance: depth in
// colour over hill shading, the contours, the boat's track, a legend in
// metres, a scale bar and a north arrow, north up. Drawn with Qt off-screen
// (a QGuiApplication must exist for the labels' fonts).

#include <string>
#include <utility>
#include <vector>

#include "survey/DepthContours.h"
#include "survey/DepthGrid.h"

struct DepthPictureInput {
    const DepthGrid* grid = nullptr;
    const std::vector<unsigned char>* shade = nullptr;  // per cell, may be empty
    const std::vector<ContourLine>* contours = nullptr;
    double contourStep = 0;  // metres between the contours
    // The boat's tracks (one per log), eastings and northings.
    std::vector<std::vector<std::pair<double, double>>> tracks;
    std::string title;
    int epsg = 0;
    // Degrees from grid north (up) to true north, clockwise: a UTM grid's
    // north leans away from the meridians off the zone's centre.
    double trueNorth = 0;
};

// Colour of a depth between the shallowest and the deepest of the grid:
// pale yellow-green in the shallows through cyan to deep blue.
void DepthColour(double depth, double shallow, double deep, int& red, int& green, int& blue);

// The PNG file's bytes; empty with `error` set when it could not be made.
std::string DepthPicturePng(const DepthPictureInput& input, std::string& error);
