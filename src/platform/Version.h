#pragma once
// The version every Pelagrix program reports (--version). Its one definition
// is project(VERSION) in the top-level CMakeLists.txt; CMake writes it into
// PelagrixVersion.h in the build tree.

#include "PelagrixVersion.h"

inline constexpr const char kPelagrixVersion[] = PELAGRIX_VERSION;
