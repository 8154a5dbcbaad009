#pragma once
// The echogram's columns kept between redraws: the palette indexes of each
// ping row's column, with the version of the row they were computed from. A
// redraw computes again only the rows whose version changed (new pings) and
// paints the rest from the kept indexes; a change of style, height or store
// starts afresh. Qt-free.

#include <cstdint>
#include <memory>
#include <vector>

#include "display/EchogramRenderer.h"

class EchogramColumnCache {
public:
    EchogramColumnCache();
    ~EchogramColumnCache();

    // Draws what DrawEchogramColumns draws. `versions` holds one number per
    // row of `history` that changes whenever the row is written.
    void Draw(const PixelBuffer& layer, const PingRow* history, const uint64_t* versions,
              int32_t lastPing, const EchogramStyle& style,
              EchogramPath path = EchogramPath::Fastest);

    // The picture Draw left in `layer` for `fromLastPing`, moved on to
    // `lastPing`: the kept columns move left by the pings in between and
    // only the columns that come in at the right are drawn, giving the
    // pixels Draw would. Refuses (false, `layer` untouched) when that cannot
    // hold: another style, height or store, no earlier Draw, a move back or
    // past the whole echogram, or a kept column's row written since.
    bool Scroll(const PixelBuffer& layer, const PingRow* history, const uint64_t* versions,
                int32_t fromLastPing, int32_t lastPing, const EchogramStyle& style,
                EchogramPath path = EchogramPath::Fastest);

    // Rows computed by the last Draw or Scroll (the rest came from the cache).
    int LastComputed() const { return m_LastComputed; }

private:
    struct Key {
        const PingRow* history = nullptr;
        int height = 0;
        float slotsPerRow = 0.0f;
        bool meanMode = false;
        bool linear = false;
        EchogramPath path = EchogramPath::Fastest;
        const RowScale* rowScales = nullptr;
        float displaySlotMm = 0.0f;
        bool operator==(const Key&) const = default;
    };
    static Key KeyOf(const PixelBuffer& layer, const PingRow* history, const EchogramStyle& style,
                     EchogramPath path);
    void Start(const Key& key, const EchogramStyle& style);
    // Column x's indexes, computed again when its row's version changed.
    const uint8_t* IndexesOf(int32_t row, const PingRow* history, const uint64_t* versions,
                             const EchogramStyle& style);

    Key m_Key;
    std::unique_ptr<EchogramPainterSet> m_Painters;
    std::vector<uint8_t> m_Indexes;    // kPingRowsInUse columns of m_Painters->Rows()
    std::vector<uint64_t> m_Versions;  // each row's version when computed
    int m_LastComputed = 0;
};
