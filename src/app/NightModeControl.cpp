// Night colours: the window's palette turns dark with dim red text and the
// echogram is dimmed and reddened on the screen (a saved image keeps the day
// colours). Switched from the context menu, stored in the settings file
// (section "Display", key "Night").

#include <QPainter>
#include <QSettings>

#include "app/CVessaDlg.h"
#include "platform/UserSettings.h"
#include "ui/NightPalette.h"

namespace {

constexpr const char* kNightKey = "Display/Night";

}  // namespace

void CVessaDlg::LoadNightSetting(QSettings& store)
{
    SetNightMode(store.value(QString::fromLatin1(kNightKey), false).toBool());
}

void CVessaDlg::SetNightMode(bool night)
{
    m_Night = night;
    // A default palette hands the window back to the application's colours.
    setPalette(night ? NightPalette() : QPalette());
    if (m_PointerBox)
        StylePointerBox();
    RequestDisplayRepaint();
}

void CVessaDlg::ToggleNightMode()
{
    SetNightMode(!m_Night);
    StoreUserSetting(QString::fromLatin1(kNightKey), m_Night);
}

void CVessaDlg::PaintDisplayOnScreen(QPainter& painter)
{
    PaintDisplay(painter);
    if (!m_Night)
        return;
    painter.setCompositionMode(QPainter::CompositionMode_Multiply);
    painter.fillRect(QRect(0, 0, m_Echogram.Width(), m_Echogram.Height()), kNightDisplayFilter);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
}
