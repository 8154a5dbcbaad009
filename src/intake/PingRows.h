#pragma once
// How instrument lines become the sample slots of one echogram row.

#include <cstdint>
#include <string_view>

#include "intake/PingHistoryShape.h"
#include "intake/DeviceParams.h"
#include "intake/RowScale.h"

// value mod modulus, never negative.
inline int64_t PositiveModulo(int64_t value, int64_t modulus)
{
    const int64_t r = value % modulus;
    return r < 0 ? r + modulus : r;
}

// The row of the ping with counter `lastPing`: lastPing mod 1000, never
// negative.
inline int32_t PingRow(int32_t lastPing)
{
    return static_cast<int32_t>(PositiveModulo(lastPing, kPingRowsInUse));
}

// Adds 1 to a ping counter; the counter wraps instead of overflowing.
inline int32_t NextPingCount(int32_t count)
{
    return static_cast<int32_t>(static_cast<uint32_t>(count) + 1u);
}

// A range that the altimeter slot computation can use: 0 or less, and
// 120000 mm or more, become 10000 mm.
int32_t SanitisedRange(int32_t range_mm);

// The scale of an echosounder ping's row: its header's resolution and range,
// `slots` of data.
RowScale EchoRowScale(const DeviceParamsRecord& params, int32_t slots);

// The scale of an altimeter ping's row, whose marker is placed at altitude /
// range x samples: a slot is range / samples (half that above 45000 mm).
// Unknown (the display's scale) without samples.
RowScale AltimeterRowScale(int32_t range_mm, int32_t nSamples);

// The first marker slot of an altimeter ping: altitude / range x samples,
// truncated, doubled above 45000 mm, then at most `highest` and moved back
// by 2, never below 0.
int32_t AltimeterSlot(float altitude_mm, int32_t range_mm, int32_t nSamples, int32_t highest);
inline constexpr int32_t kNmeaSlotLimit = 14984;
inline constexpr int32_t kSimpleSlotLimit = 14994;

// Clears the whole row and writes the 14-value NMEA altimeter marker from
// `slot` on (slot at most 14982).
void WriteNmeaAltimeterRow(int32_t* row, int32_t slot);
// Writes the 6-value simple altimeter marker from `slot` on (at most 14992);
// the row is cleared separately.
void WriteSimpleAltimeterMarker(int32_t* row, int32_t slot);

// Whether a line is one altitude reading as the simple altimeter sends it:
// a number (sign and decimals allowed), perhaps with the unit "m", and
// blanks and the line end around it.
bool IsAltitudeReading(std::string_view line);

// Altitude in metres of a simple altimeter line (terminator included): its
// leading number when the line is 1 to 11 characters long, else 0; kept
// within 0..100 m.
float SimpleAltimeterMetres(std::string_view line);

// The amplitude of a sample line: its leading integer when the line is 1 to
// 79 characters long, else 0.
int32_t SampleValue(std::string_view line);

// Stores one sample at slot `filled` (twice above 45000 mm) and returns the
// new count of filled slots. Slots past the end of the row are dropped and
// the count stops at the row's size.
int32_t StoreSample(int32_t* row, int32_t filled, int32_t value, int32_t range_mm);

// Altitude substituted by the signal generator for altimeter pings:
// mode 1 gives ping mod 1000 mm, mode 2 (2 x ping) mod 1000 mm, any other
// mode keeps `parsed_mm`.
float GeneratedAltitude(int32_t generatorMode, int32_t lastPing, float parsed_mm);

// The simple altimeter's backlog trim: with more than kBacklogTrimAbove bytes
// waiting in the instrument ring, all but the newest kBacklogTrimKeep are
// skipped.
inline constexpr int32_t kBacklogTrimAbove = 100;
inline constexpr int32_t kBacklogTrimKeep = 10;
