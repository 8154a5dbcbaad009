/*
 * Turns the instrument's values into slots of one store row. The range is made sane first, then
 * scaled into slots; the shapes of these rows are constants of kPingHistorySlots. Ranges above
 * kDoubleSlotRange_mm get two slots per sample, both when samples are stored and when an altitude
 * is placed.
 */
#include "intake/PingRows.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/NumberReading.h"

int32_t SanitisedRange(int32_t range_mm)
{
    // 0, a negative range, or anything from 120000 up (120000 included) becomes 10000; for
    // example, 150000 gives 10000.
    return (range_mm <= 0 || range_mm >= 120000) ? 10000 : range_mm;
}

RowScale EchoRowScale(const DeviceParamsRecord& params, int32_t slots)
{
    RowScale scale;
    scale.slotMm = SlotMillimetres(params.Resolution, params.Range_mm);
    // A NaN fails the greater-than-zero test, so an unusable slot size always becomes 0.
    if (!(scale.slotMm > 0.0f) || !std::isfinite(scale.slotMm))
        scale.slotMm = 0.0f;
    scale.dataSlots = std::clamp(slots, 0, kPingHistorySlots);
    return scale;
}

RowScale AltimeterRowScale(int32_t range_mm, int32_t nSamples)
{
    RowScale scale;
    // With no samples or no range, the scale stays as default-built.
    if (nSamples > 0 && range_mm > 0) {
        scale.slotMm = SlotMillimetres(static_cast<float>(range_mm) / static_cast<float>(nSamples), range_mm);
        scale.fromSamples = nSamples;
    }
    return scale;
}

int32_t AltimeterSlot(float altitude_mm, int32_t range_mm, int32_t nSamples, int32_t highest)
{
    // For example, an altitude of 5000 with range 10000 and 1000 samples gives 500; above
    // kDoubleSlotRange_mm it becomes 1000, saturating instead of overflowing. It is then capped at
    // `highest`, lowered by 2 and kept at 0 or above, so 500 yields 498.
    int32_t c = TruncateToInt32(altitude_mm / static_cast<float>(range_mm) *
                                static_cast<float>(nSamples));
    if (range_mm > kDoubleSlotRange_mm)
        c = c > INT32_MAX / 2 ? INT32_MAX : (c < INT32_MIN / 2 ? INT32_MIN : 2 * c);
    c = std::min(c, highest) - 2;
    return std::max(c, 0);
}

void WriteNmeaAltimeterRow(int32_t* row, int32_t slot)
{
    static constexpr int32_t kMarker[] = {64,  511, 1000, 1023, 1023, 1000, 1000,
                                          511, 511, 255,  255,  127,  127,  64};
    // The whole row is cleared here; the simple marker writer leaves clearing to its caller.
    std::fill(row, row + kPingHistorySlots, 0);
    // The clamp keeps the whole pattern inside the row.
    slot = std::clamp(slot, 0, kPingHistorySlots - static_cast<int32_t>(std::size(kMarker)));
    std::copy(std::begin(kMarker), std::end(kMarker), row + slot);
}

void WriteSimpleAltimeterMarker(int32_t* row, int32_t slot)
{
    static constexpr int32_t kMarker[] = {256, 512, 960, 960, 960, 512};
    slot = std::clamp(slot, 0, kPingHistorySlots - static_cast<int32_t>(std::size(kMarker)));
    std::copy(std::begin(kMarker), std::end(kMarker), row + slot);
}

// An optional sign, digits with at most one point, an optional m or M, and blanks around them: "
// 12.5 m\r\n" passes, while "." and "1.2.3" fail.
bool IsAltitudeReading(std::string_view line)
{
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\0'; };
    size_t i = 0;
    while (i < line.size() && blank(line[i]))
        ++i;
    if (i < line.size() && (line[i] == '-' || line[i] == '+'))
        ++i;
    int digits = 0;
    bool point = false;
    for (; i < line.size(); ++i) {
        if (line[i] >= '0' && line[i] <= '9')
            ++digits;
        else if (line[i] == '.' && !point)
            point = true;
        else
            break;
    }
    if (digits == 0)
        return false;
    while (i < line.size() && blank(line[i]))
        ++i;
    if (i < line.size() && (line[i] == 'm' || line[i] == 'M'))
        ++i;
    while (i < line.size() && blank(line[i]))
        ++i;
    return i == line.size();
}

float SimpleAltimeterMetres(std::string_view line)
{
    float v = 0.0f;
    // Lines longer than 11 characters read as 0; the value is then held within 0..100 metres.
    if (!line.empty() && line.size() <= 11)
        v = ToSingle(ReadLeadingNumber(line));
    if (v < 0.0f)
        v = 0.0f;
    if (v > 100.0f)
        v = 100.0f;
    return v;
}

int32_t SampleValue(std::string_view line)
{
    // An empty line, or one of 80 characters or more, reads as 0.
    if (line.empty() || line.size() >= 80)
        return 0;
    return ReadLeadingInteger(line);
}

int32_t StoreSample(int32_t* row, int32_t filled, int32_t value, int32_t range_mm)
{
    // Once the row is full, further samples are dropped; the returned count is the next free slot.
    const int32_t copies = range_mm > kDoubleSlotRange_mm ? 2 : 1;
    filled = std::max(filled, 0);
    for (int32_t k = 0; k < copies && filled < kPingHistorySlots; ++k)
        row[filled++] = value;
    return filled;
}

float GeneratedAltitude(int32_t generatorMode, int32_t lastPing, float parsed_mm)
{
    // For example, with lastPing 1234, mode 1 gives 234 and mode 2 gives 468.
    if (generatorMode == 1)
        return static_cast<float>(PositiveModulo(lastPing, 1000));
    if (generatorMode == 2)
        return static_cast<float>(PositiveModulo(2 * static_cast<int64_t>(lastPing), 1000));
    return parsed_mm;
}

