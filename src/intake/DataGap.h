#pragma once
// The data log's record of a gap in the instrument's stream:
// "#DataGap N bytes discarded" and CR LF.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

std::string DataGapRecord(int64_t bytes);
// The byte count of a gap record (the line may keep its CR LF); nothing when
// the line is not one.
std::optional<int64_t> ParseDataGapRecord(std::string_view line);
