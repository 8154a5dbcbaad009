#pragma once
// The data log's record of bytes that never reached it:
// "#DataGap N bytes discarded" and CR LF. The live intake writes it for bytes
// of the instrument's stream it had to drop, the data log for records the
// disk refused; every reader ends the ping under way at it.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

std::string DataGapRecord(int64_t bytes);
// The byte count of a gap record (the line may keep its CR LF); nothing when
// the line is not one.
std::optional<int64_t> ParseDataGapRecord(std::string_view line);
