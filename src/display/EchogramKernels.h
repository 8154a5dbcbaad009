#pragma once
// The inner loops of the echogram: one pixel column from one ping row, each
// pixel row the strongest or mean palette index of its span of slots. A plain
// version for every machine and an AVX2 version chosen at run time where the
// processor has it; both give the same pixels.

#include <cstdint>

struct SlotSpan;

enum class ColumnKernel {
    Max,         // strongest amplitude of the span, then its index
    MeanLinear,  // mean of the linear indexes (a quarter of the clamped amplitude)
    MeanTable,   // mean of the indexes looked up in the table
};

struct ColumnJob {
    const int32_t* row = nullptr;     // one ping row of 15000 slots
    const SlotSpan* spans = nullptr;  // one span per pixel row
    int count = 0;
    uint8_t* out = nullptr;           // one palette index per span
    const int32_t* table = nullptr;   // 1024 indexes, amplitude 0..1023
    const uint8_t* table8 = nullptr;  // the same indexes as bytes
    // One DivisionMultiplier per span, for its count of s1 - s0 + 1 slots;
    // mean kernels divide with it instead of an integer division per pixel.
    const uint64_t* divisors = nullptr;
};

// The largest sum a mean pixel adds up: every slot of the widest span (the
// whole row, the first slot twice) at index 255.
inline constexpr int64_t kLargestMeanSum = 15001LL * 255;

// m with (sum * m) >> 40 == sum / divisor for 0 <= sum <= kLargestMeanSum and
// 1 <= divisor <= 15001: m = floor(2^40 / divisor) + 1 overshoots sum /
// divisor by less than sum / 2^40 < 2^-18, too little to reach the next
// whole number, whose distance is at least 1 / divisor > 2^-14.
constexpr uint64_t DivisionMultiplier(int32_t divisor)
{
    return (uint64_t{1} << 40) / static_cast<uint64_t>(divisor) + 1;
}
constexpr int32_t DivideBy(int32_t sum, uint64_t multiplier)
{
    return static_cast<int32_t>((static_cast<uint64_t>(sum) * multiplier) >> 40);
}

void DrawColumnPlain(const ColumnJob& job, ColumnKernel kernel);

// Whether DrawColumnAvx2 may run on this processor.
bool Avx2Available();
void DrawColumnAvx2(const ColumnJob& job, ColumnKernel kernel);
