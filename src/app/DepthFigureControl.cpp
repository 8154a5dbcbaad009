// The window's side of the large depth figure: switched from the context
// menu, stored in the settings file (section "Display", key "DepthFigure"),
// and repainted when a ping changes its text, at most four times a second.

#include <QSettings>


#include "app/CVessaDlg.h"
#include "platform/SteadyClock.h"
#include "platform/UserSettings.h"

namespace {

constexpr const char* kDepthFigureKey = "Display/DepthFigure";
constexpr int64_t kFigureRepaintMs = 250;

}  // namespace

void CVessaDlg::LoadDepthFigureSetting(QSettings& store)
{
    SetDepthFigureShown(store.value(QString::fromLatin1(kDepthFigureKey), false).toBool());
}

void CVessaDlg::SetDepthFigureShown(bool shown)
{
    m_Echogram.SetDepthFigure(shown, last_ping != 0);
    RequestDisplayRepaint();
}

void CVessaDlg::ToggleDepthFigure()
{
    const bool shown = !m_Echogram.DepthFigureShown();
    SetDepthFigureShown(shown);
    StoreUserSetting(QString::fromLatin1(kDepthFigureKey), shown);
}

void CVessaDlg::UpdateDepthFigure()
{
    if (!m_Echogram.DepthFigureShown())
        return;
    m_Echogram.SetDepthFigure(true, last_ping != 0);
    if (m_Echogram.DepthFigureFor(DeviceParams) == m_Echogram.DepthFigureDrawn())
        return;
    const int64_t now = SteadyMilliseconds();
    if (now - m_LastFigureRepaintMs < kFigureRepaintMs)
        return;
    m_LastFigureRepaintMs = now;
    RequestDisplayRepaint();
}
