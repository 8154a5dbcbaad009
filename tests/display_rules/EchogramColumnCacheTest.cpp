// The echogram's kept columns: a redraw computes only rows that are new or
// were written since, a change of style, height or store starts afresh, and
// every redraw gives the pixels of a redraw with nothing kept.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <iterator>
#include <random>
#include <vector>

#include "display/EchogramColumnCache.h"

namespace {

// Checks that the echogram column cache recomputes only changed rows yet always yields the pixels
// of an uncached draw. Store holds a random amplitude history with a version per row, and Write
// and Rescale stamp a row with a new version from one shared counter so the cache can tell which
// rows changed. Scene bundles two stores with the style inputs, and Draw fills a keyed layer and
// then draws through a cache or directly. The first test applies its steps in order to one cache,
// checking pixels and LastComputed after each; the second gives rows zeros past their written
// slots, 700 in rows never written, and compares against an all-zero store.
constexpr uint32_t kKey = 0xffccccccu;

struct Store {
    std::vector<int32_t> amplitudes;
    // Every row starts at version 0 and lastVersion at 0, so the first Write stamps 1 and a
    // written row never shares the unwritten version.
    std::vector<uint64_t> versions = std::vector<uint64_t>(kPingRowsInUse, 0);
    std::vector<RowScale> scales = std::vector<RowScale>(kPingRowsInUse);
    uint64_t lastVersion = 0;

    explicit Store(unsigned seed)
        : amplitudes(static_cast<size_t>(kPingRowsInUse) * kPingHistorySlots)
    {
        std::mt19937 random(seed);
        std::uniform_int_distribution<int32_t> amplitude(-20, 1100);
        for (int32_t& v : amplitudes)
            v = amplitude(random);
    }
    // The flat vector is read as kPingRowsInUse rows of kPingHistorySlots each; the constructor
    // sizes it to exactly that product.
    PingRow* History() { return reinterpret_cast<PingRow*>(amplitudes.data()); }
    void Write(int row, int32_t value)
    {
        std::fill(History()[row], History()[row] + kPingHistorySlots, value);
        // Pre-increment gives each write a version larger than any before, so rewriting a row also
        // counts as a change.
        versions[row] = ++lastVersion;
    }
    void Rescale(int row, const RowScale& scale)
    {
        scales[row] = scale;
        // A new scale bumps the version with no amplitude change, which is how the rescale steps
        // expect one recomputed row.
        versions[row] = ++lastVersion;
    }
};

struct Scene {
    Store a{1};
    Store b{2};
    Store* store = &a;
    int width = 795;
    int height = 488;
    int32_t lastPing = 1234;
    int64_t samples = 15000;
    bool mean = false;
    bool linear = false;
    uint32_t colours[2][256];
    int palette = 0;
    float displaySlotMm = 10.0f;

    Scene()
    {
        for (int i = 0; i < 256; ++i) {
            colours[0][i] = 0xff010000u | static_cast<uint32_t>(i);
            colours[1][i] = 0xff020000u | static_cast<uint32_t>(255 - i);
        }
    }
    EchogramStyle Style() const
    {
        EchogramStyle style;
        // slotsPerRow comes from both samples and height, so the range and height steps both
        // change the style and expect a full recompute.
        style.slotsPerRow = SlotsPerPixelRow(samples, height);
        style.meanMode = mean;
        style.linear = linear;
        style.colours = colours[palette];
        style.rowScales = store->scales.data();
        style.displaySlotMm = displaySlotMm;
        return style;
    }
    std::vector<uint32_t> Draw(EchogramColumnCache* cache) const
    {
        std::vector<uint32_t> pixels(static_cast<size_t>(width) * height);
        const PixelBuffer layer{pixels.data(), width, height, width};
        // Both the cached and the uncached draw start from the same key fill, so the comparison
        // also covers pixels neither draws.
        layer.Fill(kKey);
        if (cache)
            cache->Draw(layer, store->History(), store->versions.data(), lastPing, Style());
        else
            DrawEchogramColumns(layer, store->History(), lastPing, Style());
        return pixels;
    }
};

TEST(EchogramColumnCache, ComputesOnlyWhatChangedAndDrawsWhatNothingKeptDraws)
{
    Scene scene;
    constexpr int kAll = -1;  // every shown row
    const struct {
        const char* step;
        std::function<void(Scene&)> change;
        int computed;
    } steps[] = {
        {"first redraw", [](Scene&) {}, kAll},
        {"nothing new", [](Scene&) {}, 0},
        {"one new ping",
         [](Scene& s) {
             // The row written is lastPing's, then lastPing advances, so the newest shown ping is
             // exactly the new row.
             s.store->Write(s.lastPing % kPingRowsInUse, 1023);
             ++s.lastPing;
         },
         1},
        {"three new pings, one of them not yet shown",
         [](Scene& s) {
             for (int k = 0; k < 3; ++k)
                 s.store->Write((s.lastPing + k) % kPingRowsInUse, 300 * k);
             // Three rows are written but lastPing moves by only two, leaving the third beyond the
             // newest shown ping, hence 2 computed.
             s.lastPing += 2;
         },
         2},
        {"a shown row written again", [](Scene& s) { s.store->Write((s.lastPing - 100) % kPingRowsInUse, 7); }, 1},
        {"a row out of view written", [](Scene& s) { s.store->Write((s.lastPing + 300) % kPingRowsInUse, 7); }, 0},
        {"a shown row at a finer scale, short",
         [](Scene& s) { s.store->Rescale((s.lastPing - 10) % kPingRowsInUse, {2.5f, 900}); }, 1},
        {"a shown row at a coarser scale",
         [](Scene& s) { s.store->Rescale((s.lastPing - 20) % kPingRowsInUse, {40.0f, 15000}); }, 1},
        {"another display slot size", [](Scene& s) { s.displaySlotMm = 20.0f; }, kAll},
        {"other colours", [](Scene& s) { s.palette = 1; }, 0},
        {"mean mode", [](Scene& s) { s.mean = true; }, kAll},
        {"linear scale", [](Scene& s) { s.linear = true; }, kAll},
        {"other range", [](Scene& s) { s.samples = 4000; }, kAll},
        {"taller layer", [](Scene& s) { s.height = 600; }, kAll},
        {"wider than the store: rows shown twice, each computed once",
         [](Scene& s) { s.width = 1400; }, kPingRowsInUse - (795 - 190)},
        {"other store", [](Scene& s) { s.store = &s.b; }, kPingRowsInUse},
        {"too small a layer", [](Scene& s) { s.height = 60; }, 0},
        {"back to a layer that fits", [](Scene& s) { s.height = 488; }, kPingRowsInUse},
    };
    EchogramColumnCache cache;
    for (const auto& step : steps) {
        step.change(scene);
        const std::vector<uint32_t> kept = scene.Draw(&cache);
        // ASSERT stops at the first mismatching step, since every later step builds on the cache
        // state left by this one.
        ASSERT_EQ(kept, scene.Draw(nullptr)) << step.step;
        // Columns start 190 pixels in from the width: 795 gives 605 shown rows, capped at the
        // store's row count; kAll resolves to this.
        const int shown = std::min(scene.width - 190, kPingRowsInUse);
        EXPECT_EQ(cache.LastComputed(), step.computed == kAll ? shown : step.computed) << step.step;
    }
}

// Slots past a row's written ones hold zeros. The kept columns draw such a
// store as they draw it without knowing where the zeros begin, with spans
// that start before, at and after the last written slot; and they read
// nothing of a row never written (here its slots hold something else).
TEST(EchogramColumnCache, ReadsNoSlotOfARowNeverWritten)
{
    // Written lengths on both sides of 900, 4000 and 15000, so spans begin before, at and after
    // the last written slot; row r takes written[r % 9].
    const int32_t written[] = {0, 1, 5, 899, 900, 901, 4000, 14999, 15000};
    std::vector<int32_t> writtenSlots(kPingRowsInUse);
    for (int r = 0; r < kPingRowsInUse; ++r)
        writtenSlots[r] = written[r % std::size(written)];
    Scene poisoned;
    Scene zeroed;
    for (int r = 0; r < kPingRowsInUse; ++r) {
        // Only rows with nothing written get nonzero filler, so any read of such a row shows up as
        // a pixel difference.
        const int32_t unwritten = writtenSlots[r] == 0 ? 700 : 0;
        std::fill(poisoned.a.History()[r] + writtenSlots[r], poisoned.a.History()[r] + kPingHistorySlots,
                  unwritten);
        std::fill(zeroed.a.History()[r] + writtenSlots[r], zeroed.a.History()[r] + kPingHistorySlots, 0);
    }
    for (const int64_t samples : {int64_t{15000}, int64_t{4000}, int64_t{300}}) {
        for (const bool mean : {false, true}) {
            for (const bool linear : {false, true}) {
                for (Scene* s : {&poisoned, &zeroed}) {
                    s->samples = samples;
                    s->mean = mean;
                    s->linear = linear;
                }
                // A fresh cache per combination makes each draw compute every shown row rather
                // than reuse earlier ones.
                EchogramColumnCache cache;
                std::vector<uint32_t> pixels(static_cast<size_t>(poisoned.width) * poisoned.height);
                const PixelBuffer layer{pixels.data(), poisoned.width, poisoned.height, poisoned.width};
                layer.Fill(kKey);
                EchogramStyle style = poisoned.Style();
                // writtenSlots is set only for the cached draw; the reference draws the zeroed
                // store with no such bound.
                style.writtenSlots = writtenSlots.data();
                cache.Draw(layer, poisoned.a.History(), poisoned.a.versions.data(), poisoned.lastPing, style);
                EXPECT_EQ(pixels, zeroed.Draw(nullptr))
                    << samples << " slots, " << (mean ? "mean" : "max") << (linear ? " linear" : " dB");
            }
        }
    }
}

}  // namespace
