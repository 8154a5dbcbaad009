#pragma once
// The controller for fuzz targets: one main window (not shown) on Qt's offscreen
// platform, created on first use and kept for the whole run, with quiet
// operator dialogs and the intake state reset before each input.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class CVessaDlg;

// The shared window, intake state reset, not connected.
CVessaDlg& FuzzController();

// The input cut into lines as the line assembly hands them over: each piece
// ends after an LF (the last may end without one) and is at most `limit`
// bytes long.
std::vector<std::string> SplitLines(const uint8_t* data, size_t size, size_t limit);
