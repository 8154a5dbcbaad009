// Clock time on the echogram's time axis instead of ping counts: switched
// from the context menu and stored in the settings file (section "Display",
// key "ClockAxis").

#include <QSettings>

#include "app/CVessaDlg.h"
#include "platform/UserSettings.h"

namespace {

constexpr const char* kClockAxisKey = "Display/ClockAxis";

}  // namespace

void CVessaDlg::LoadClockAxisSetting(QSettings& store)
{
    m_Echogram.SetClockAxis(store.value(QString::fromLatin1(kClockAxisKey), false).toBool());
}

void CVessaDlg::ToggleClockAxis()
{
    const bool clock = !m_Echogram.ClockAxis();
    m_Echogram.SetClockAxis(clock);
    RenderEchogram();
    RequestDisplayRepaint();
    StoreUserSetting(QString::fromLatin1(kClockAxisKey), clock);
}
