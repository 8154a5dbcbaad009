/*
 * Keeps the operator's display switches in the echogram view, or here for the night and pace
 * switches. It stores each switch the moment it is toggled and reaches the window only through the
 * hooks. Load applies the stored values without writing them back. Each Toggle flips its switch,
 * applies it and then stores it. PingArrived limits the repaints the depth figure asks for.
 */
#include "app/DisplayOptions.h"

#include <QPainter>
#include <QSettings>

#include "app/SettingsRules.h"
#include "display/EchogramView.h"
#include "platform/UserSettings.h"
#include "ui/NightPalette.h"

namespace {

constexpr const char* kDepthFigureKey = "Display/DepthFigure";
constexpr const char* kClockAxisKey = "Display/ClockAxis";
constexpr const char* kNightKey = "Display/Night";
constexpr const char* kRedrawEveryTwoSecondsKey = "Display/RedrawEvery2s";
constexpr int64_t kFigureRepaintMs = 250;

// Off when absent; a text that is no switch is named in `bad` and is off.
bool StoredSwitch(QSettings& store, const char* key, std::vector<std::string>& bad)
{
    // An absent key gives off and reports nothing; a stored "maybe" gives off and adds
    // "Display/Night=maybe" to `bad`.
    const QString name = QString::fromLatin1(key);
    if (!store.contains(name))
        return false;
    const QByteArray text = store.value(name).toString().toUtf8();
    const std::optional<bool> on = ReadSwitchText(text.toStdString());
    if (!on)
        bad.push_back(std::string(key) + "=" + text.toStdString());
    return on.value_or(false);
}

void StoreSwitch(const char* key, bool on)
{
    StoreUserSetting(QString::fromLatin1(key), on);
}

}  // namespace

DisplayOptions::DisplayOptions(EchogramView& view, DisplayOptionsHooks hooks)
    : m_View(view), m_Hooks(std::move(hooks))
{
}

// Each setter calls its hooks, so repaint and nightChanged must be set before Load; paceChanged
// may be empty.
std::vector<std::string> DisplayOptions::Load(QSettings& store, bool anyPing)
{
    std::vector<std::string> bad;
    SetDepthFigure(StoredSwitch(store, kDepthFigureKey, bad), anyPing);
    SetNight(StoredSwitch(store, kNightKey, bad));
    SetRedrawEveryTwoSeconds(StoredSwitch(store, kRedrawEveryTwoSecondsKey, bad));
    // The clock axis is set without a redraw here; ToggleClockAxis redraws.
    m_View.SetClockAxis(StoredSwitch(store, kClockAxisKey, bad));
    return bad;
}

void DisplayOptions::SetDepthFigure(bool shown, bool anyPing)
{
    m_View.SetDepthFigure(shown, anyPing);
    m_Hooks.repaint();
}

void DisplayOptions::ToggleDepthFigure(bool anyPing)
{
    const bool shown = !m_View.DepthFigureShown();
    SetDepthFigure(shown, anyPing);
    StoreSwitch(kDepthFigureKey, shown);
}

void DisplayOptions::ToggleClockAxis()
{
    const bool clock = !m_View.ClockAxis();
    m_View.SetClockAxis(clock);
    // A redraw rather than a repaint, because the time axis belongs to the drawn echogram.
    m_Hooks.redraw();
    StoreSwitch(kClockAxisKey, clock);
}

void DisplayOptions::SetNight(bool night)
{
    m_Night = night;
    m_Hooks.nightChanged(night);
    m_Hooks.repaint();
}

void DisplayOptions::ToggleNight()
{
    SetNight(!m_Night);
    // m_Night already holds the new value here.
    StoreSwitch(kNightKey, m_Night);
}

void DisplayOptions::SetRedrawEveryTwoSeconds(bool on)
{
    m_EveryTwoSeconds = on;
    if (m_Hooks.paceChanged)
        m_Hooks.paceChanged(on);
}

void DisplayOptions::ToggleRedrawEveryTwoSeconds()
{
    SetRedrawEveryTwoSeconds(!m_EveryTwoSeconds);
    StoreSwitch(kRedrawEveryTwoSecondsKey, m_EveryTwoSeconds);
}

void DisplayOptions::PingArrived(const DeviceParamsRecord& params, bool anyPing, int64_t nowMs)
{
    if (!m_View.DepthFigureShown())
        return;
    // Refreshes whether any ping exists even when no repaint follows.
    m_View.SetDepthFigure(true, anyPing);
    if (m_View.DepthFigureFor(params) == m_View.DepthFigureDrawn())
        return;
    // With a last repaint at 1000 ms, a change at 1200 is skipped and one at 1250 repaints. A
    // skipped text still differs from the drawn one, so a later ping repaints it.
    if (nowMs - m_LastFigureRepaintMs < kFigureRepaintMs)
        return;
    m_LastFigureRepaintMs = nowMs;
    m_Hooks.repaint();
}

void DisplayOptions::PaintScreenFilter(QPainter& painter, QSize area) const
{
    if (!m_Night)
        return;
    // Multiply darkens each pixel by the filter colour. The mode is then set back so later
    // painting draws normally.
    painter.setCompositionMode(QPainter::CompositionMode_Multiply);
    painter.fillRect(QRect(QPoint(0, 0), area), kNightDisplayFilter);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
}
