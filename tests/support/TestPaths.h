#pragma once
// Where a test finds the build's programs and the repository's files: CTest
// names both folders in PELAGRIX_BUILD_DIR and PELAGRIX_SOURCE_DIR.

#include <string>

// The build folder (the programs are in it); "." when not named.
std::string BuildDir();
// The repository's root: PELAGRIX_SOURCE_DIR, else the one the build
// folder's CMake cache names; empty when neither is known.
std::string SourceDir();
// The sample data log in examples/.
std::string SampleLogPath();
