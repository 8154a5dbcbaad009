#include "display/EchogramKernels.h"

#include <algorithm>

#include "display/EchogramRenderer.h"
#include "intake/PingHistoryShape.h"

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define PELAGRIX_HAVE_AVX2_KERNELS 1
#endif

namespace {

constexpr int32_t kPrefetchSlots = 512;  // 2 KB ahead

// The slots a few spans ahead are asked for while this span is read: the
// processor's own prefetching stops at every 4 KB page of the 60 KB row, and
// a full redraw reads 48 MB, so without it the loops mostly wait on memory.
inline void PrefetchAhead(const int32_t* row, const SlotSpan& span)
{
    const int32_t ahead = span.s1 + kPrefetchSlots;
    if (ahead < kPingHistorySlots)
        __builtin_prefetch(row + ahead);
}

int32_t ClampAmplitude(int32_t v)
{
    return v < 0 ? 0 : (v > 1023 ? 1023 : v);
}

// The quotient of an exact integer sum of at most 15001 indexes of at most
// 255 truncates like the single-precision quotient of the same sum.
uint8_t MeanIndex(int32_t sum, const SlotSpan& span)
{
    return static_cast<uint8_t>(sum / (span.s1 - span.s0 + 1));
}

// The same quotient by the span's multiplier: an integer division per pixel
// would cost more than the sum itself.
uint8_t MeanIndex(const ColumnJob& job, int32_t sum, int k)
{
    return static_cast<uint8_t>(DivideBy(sum, job.divisors[k]));
}

}  // namespace

void DrawColumnPlain(const ColumnJob& job, ColumnKernel kernel)
{
    const int32_t* row = job.row;
    uint8_t* out = job.out;
    for (int k = 0; k < job.count; ++k, ++out) {
        const SlotSpan& span = job.spans[k];
        PrefetchAhead(row, span);
        if (kernel == ColumnKernel::Max) {
            // The index never decreases with the amplitude: the strongest
            // amplitude gives the strongest index.
            int32_t m = row[span.s0];
            for (int32_t i = span.s0 + 1; i < span.s1; ++i)
                m = std::max(m, row[i]);
            *out = job.table8[ClampAmplitude(m)];
            continue;
        }
        int32_t sum = 0;
        if (kernel == ColumnKernel::MeanLinear) {
            sum = ClampAmplitude(row[span.s0]) >> 2;
            for (int32_t i = span.s0; i < span.s1; ++i)
                sum += ClampAmplitude(row[i]) >> 2;
        } else {
            sum = job.table8[ClampAmplitude(row[span.s0])];
            for (int32_t i = span.s0; i < span.s1; ++i)
                sum += job.table8[ClampAmplitude(row[i])];
        }
        *out = MeanIndex(sum, span);
    }
}

#ifdef PELAGRIX_HAVE_AVX2_KERNELS

bool Avx2Available()
{
    return __builtin_cpu_supports("avx2");
}

namespace {

// Lanes below `count` (0..8) enabled.
__attribute__((target("avx2"))) inline __m256i TailMask(int32_t count)
{
    const __m256i lanes = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    return _mm256_cmpgt_epi32(_mm256_set1_epi32(count), lanes);
}

__attribute__((target("avx2"))) inline int32_t HorizontalMax(__m256i v)
{
    __m128i m = _mm_max_epi32(_mm256_castsi256_si128(v), _mm256_extracti128_si256(v, 1));
    m = _mm_max_epi32(m, _mm_shuffle_epi32(m, _MM_SHUFFLE(1, 0, 3, 2)));
    m = _mm_max_epi32(m, _mm_shuffle_epi32(m, _MM_SHUFFLE(2, 3, 0, 1)));
    return _mm_cvtsi128_si32(m);
}

__attribute__((target("avx2"))) inline int32_t HorizontalSum(__m256i v)
{
    __m128i s = _mm_add_epi32(_mm256_castsi256_si128(v), _mm256_extracti128_si256(v, 1));
    s = _mm_add_epi32(s, _mm_shuffle_epi32(s, _MM_SHUFFLE(1, 0, 3, 2)));
    s = _mm_add_epi32(s, _mm_shuffle_epi32(s, _MM_SHUFFLE(2, 3, 0, 1)));
    return _mm_cvtsi128_si32(s);
}

// Masked-off lanes read as 0, whose index is 0 on both scales: they change
// neither the strongest index nor the sum. Masked loads never touch memory
// of disabled lanes, so nothing past a span's last slot is read.
__attribute__((target("avx2"))) void MaxColumn(const ColumnJob& job)
{
    const int32_t* row = job.row;
    uint8_t* out = job.out;
    for (int k = 0; k < job.count; ++k, ++out) {
        const SlotSpan& span = job.spans[k];
        const int32_t end = std::max(span.s1, span.s0 + 1);
        PrefetchAhead(row, span);
        __m256i m = _mm256_set1_epi32(row[span.s0]);
        int32_t i = span.s0;
        for (; i + 8 <= end; i += 8)
            m = _mm256_max_epi32(m, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(row + i)));
        if (i < end)
            m = _mm256_max_epi32(m, _mm256_maskload_epi32(row + i, TailMask(end - i)));
        *out = job.table8[ClampAmplitude(HorizontalMax(m))];
    }
}

__attribute__((target("avx2"))) inline __m256i ClampLanes(__m256i v)
{
    return _mm256_min_epi32(_mm256_max_epi32(v, _mm256_setzero_si256()), _mm256_set1_epi32(1023));
}

// Linear: the index is a quarter of the clamped amplitude, summed in lanes.
__attribute__((target("avx2"))) void MeanLinearColumn(const ColumnJob& job)
{
    const int32_t* row = job.row;
    uint8_t* out = job.out;
    for (int k = 0; k < job.count; ++k, ++out) {
        const SlotSpan& span = job.spans[k];
        PrefetchAhead(row, span);
        __m256i sum = _mm256_setzero_si256();
        int32_t i = span.s0;
        for (; i + 8 <= span.s1; i += 8) {
            const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(row + i));
            sum = _mm256_add_epi32(sum, _mm256_srli_epi32(ClampLanes(v), 2));
        }
        if (i < span.s1) {
            const __m256i v = _mm256_maskload_epi32(row + i, TailMask(span.s1 - i));
            sum = _mm256_add_epi32(sum, _mm256_srli_epi32(ClampLanes(v), 2));
        }
        const int32_t first = ClampAmplitude(row[span.s0]) >> 2;
        *out = MeanIndex(job, first + HorizontalSum(sum), k);
    }
}

// Table: lanes are clamped together and looked up eight at a time in the
// 32-bit table (4 KB, it stays in the first-level cache), two sums in flight.
__attribute__((target("avx2"))) void MeanTableColumn(const ColumnJob& job)
{
    const int32_t* row = job.row;
    const int* table = reinterpret_cast<const int*>(job.table);
    uint8_t* out = job.out;
    for (int k = 0; k < job.count; ++k, ++out) {
        const SlotSpan& span = job.spans[k];
        PrefetchAhead(row, span);
        __m256i a = _mm256_setzero_si256();
        __m256i b = _mm256_setzero_si256();
        int32_t i = span.s0;
        for (; i + 16 <= span.s1; i += 16) {
            const __m256i v0 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(row + i));
            const __m256i v1 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(row + i + 8));
            a = _mm256_add_epi32(a, _mm256_i32gather_epi32(table, ClampLanes(v0), 4));
            b = _mm256_add_epi32(b, _mm256_i32gather_epi32(table, ClampLanes(v1), 4));
        }
        if (i + 8 <= span.s1) {
            const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(row + i));
            a = _mm256_add_epi32(a, _mm256_i32gather_epi32(table, ClampLanes(v), 4));
            i += 8;
        }
        if (i < span.s1) {
            // Disabled lanes neither load nor gather; they add 0.
            const __m256i mask = TailMask(span.s1 - i);
            const __m256i v = _mm256_maskload_epi32(row + i, mask);
            b = _mm256_add_epi32(b, _mm256_mask_i32gather_epi32(_mm256_setzero_si256(), table,
                                                                ClampLanes(v), mask, 4));
        }
        const int32_t first = job.table8[ClampAmplitude(row[span.s0])];
        *out = MeanIndex(job, first + HorizontalSum(_mm256_add_epi32(a, b)), k);
    }
}

}  // namespace

void DrawColumnAvx2(const ColumnJob& job, ColumnKernel kernel)
{
    switch (kernel) {
    case ColumnKernel::Max:
        MaxColumn(job);
        break;
    case ColumnKernel::MeanLinear:
        MeanLinearColumn(job);
        break;
    case ColumnKernel::MeanTable:
        MeanTableColumn(job);
        break;
    }
}

#else

bool Avx2Available()
{
    return false;
}

void DrawColumnAvx2(const ColumnJob& job, ColumnKernel kernel)
{
    DrawColumnPlain(job, kernel);
}

#endif
