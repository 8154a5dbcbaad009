#pragma once
// The operator's display options, each switched from the echogram's context
// menu and stored in the settings file at once (section "Display"): the
// large depth figure ("DepthFigure"), clock time on the time axis
// ("ClockAxis"), live redraws every two seconds instead of at each ping
// ("RedrawEvery2s", for slow machines) and night colours ("Night": the window's palette dark with
// dim red text, the echogram dimmed and reddened on the screen only, so a
// saved image keeps the day colours).

#include <QSize>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "intake/DeviceParams.h"

class EchogramView;
class QPainter;
class QSettings;

// What the options ask of the window they belong to.
struct DisplayOptionsHooks {
    std::function<void()> repaint;                 // the display area, no erase
    std::function<void()> redraw;                  // the echogram drawn again, then repainted
    std::function<void(bool night)> nightChanged;  // the window's own colours
    std::function<void(bool everyTwoSeconds)> paceChanged;  // the live redraw pace
};

class DisplayOptions {
public:
    DisplayOptions(EchogramView& view, DisplayOptionsHooks hooks);

    // The stored options (absent: off); `anyPing` false shows the figure's
    // "--". Returns the stored "key=text" of each option whose text is no
    // switch (it is off).
    std::vector<std::string> Load(QSettings& store, bool anyPing);

    void ToggleDepthFigure(bool anyPing);
    void ToggleClockAxis();
    void ToggleNight();
    bool Night() const { return m_Night; }
    void ToggleRedrawEveryTwoSeconds();
    bool RedrawEveryTwoSeconds() const { return m_EveryTwoSeconds; }

    // After each ping: a repaint when the figure's text changed, at most four
    // times a second (`nowMs` a steady clock).
    void PingArrived(const DeviceParamsRecord& params, bool anyPing, int64_t nowMs);
    // Over the composed display on the screen: the night filter, at night.
    void PaintScreenFilter(QPainter& painter, QSize area) const;

private:
    void SetDepthFigure(bool shown, bool anyPing);
    void SetNight(bool night);
    void SetRedrawEveryTwoSeconds(bool on);

    EchogramView& m_View;
    DisplayOptionsHooks m_Hooks;
    bool m_Night = false;
    bool m_EveryTwoSeconds = false;
    // Steady-clock milliseconds of the last repaint the depth figure asked for.
    int64_t m_LastFigureRepaintMs = 0;
};
