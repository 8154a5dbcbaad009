#pragma once
// Looking back through the echogram: the view can end at an older ping than
// the newest, as far back as the ping store still holds rows for a full
// screen. While the operator looks back new pings keep arriving; the view
// stays on the same pings (until the store would overwrite them) and returns
// to live by itself after a minute without input. Qt-free.

#include <cstdint>

class LookBack {
public:
    // The columns a display `width` wide shows; the store holds kPingRowsInUse.
    explicit LookBack(int width);
    // A display of another width; the view returns to live.
    void SetWidth(int width);

    bool Active() const { return m_Active; }
    // The counter after the newest ping shown: lastPing when live.
    int32_t ShownEnd(int32_t lastPing) const;
    // How many pings the view lies behind the newest; 0 when live.
    int32_t PingsBack(int32_t lastPing) const { return lastPing - ShownEnd(lastPing); }
    // How far back the store allows now.
    int32_t MaxBack(int32_t lastPing) const;

    // Moves the view `pings` older (negative: newer); reaching the newest
    // ping is live again. Input at `nowMs` restarts the idle clock.
    void Scroll(int32_t pings, int32_t lastPing, int64_t nowMs);
    void BackToLive() { m_Active = false; }
    // A drag on the echogram: pressed at column x, then moved to x; the
    // pings to scroll by (pulling the picture right brings older pings).
    void PressAt(int x) { m_DragX = x; }
    int32_t DragTo(int x)
    {
        const int32_t pings = x - m_DragX;
        m_DragX = x;
        return pings;
    }
    // Back to live once a minute has passed without input; true when it did.
    bool ExpireIfIdle(int64_t nowMs);

    static constexpr int64_t kIdleMs = 60000;

private:
    int32_t m_Columns;
    bool m_Active = false;
    int32_t m_End = 0;
    int64_t m_LastInputMs = 0;
    int m_DragX = 0;  // where the left button last was in a drag
};
