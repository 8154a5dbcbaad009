#pragma once
// The echogram display area's size in pixels (control 1039).

inline constexpr int kDisplayWidth = 795;
inline constexpr int kDisplayHeight = 488;
