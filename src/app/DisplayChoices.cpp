// The window's side of the echogram display: it reads the display lists into
// one DisplaySettings value for the echogram view, and takes them into the
// picture as soon as they change, also while no data arrives, so the axes,
// the colour bar and the picture always agree; and what the display options
// ask of the window.

#include <QComboBox>
#include <QPainter>
#include <QTimer>
#include <QWidget>

#include "app/CVessaDlg.h"
#include "ui/ControlTable.h"
#include "ui/NightPalette.h"

// The four display lists' texts as one value, read when one of them changes
// (a typed text counts as the chosen entry), never at a render or a paint.
void CVessaDlg::ReadDisplayChoices()
{
    m_DisplayChoices = DisplaySettingsFromTexts(ControlText(Id::DisplayRange), ControlText(Id::DataScale),
                                                ControlText(Id::DataOutput), ControlText(Id::ColorPalette));
}

void CVessaDlg::BuildPalette()
{
    m_Echogram.Apply(DisplayChoices());
    m_Echogram.BuildPalette();
}

void CVessaDlg::RenderEchogram()
{
    m_Echogram.Apply(DisplayChoices());
    m_Echogram.SetLookBackText(LookBackText());
    m_Echogram.SetReadings(m_Session.Intake().CompletedParams());
    m_Echogram.RenderEchogram(m_Session.Pings(), ShownEnd(), m_Session.Intake().Params());
    RefreshPointerReadout();
}

void CVessaDlg::PaintDisplay(QPainter& painter)
{
    m_Echogram.Apply(DisplayChoices());
    m_Echogram.SetDepthFigure(m_Echogram.DepthFigureShown(), m_Session.Intake().LastPing() != 0 && !SilentSeconds());
    m_Echogram.SetReadings(m_Session.Intake().CompletedParams());
    m_Echogram.Compose(painter, m_Session.Intake().Params());
}

void CVessaDlg::RedrawEchogramSoon()
{
    if (!m_RedrawSoon) {
        m_RedrawSoon = new QTimer(this);
        m_RedrawSoon->setSingleShot(true);
        connect(m_RedrawSoon, &QTimer::timeout, this, [this] { RedrawEchogram(); });
    }
    if (!m_RedrawSoon->isActive())
        m_RedrawSoon->start(static_cast<int>(kEachPingRedrawMs));
}

void CVessaDlg::RequestDisplayRepaint()
{
    if (QWidget* area = Control(Id::Display))
        area->update();
}

void CVessaDlg::ApplyDisplayChoices()
{
    m_Echogram.Apply(DisplayChoices());
    m_Echogram.BuildPalette();
    // Before the first echogram the area stays empty; the frame and the
    // colour bar follow at the repaint.
    if (m_Echogram.HasRendered())
        RenderEchogram();
    RequestDisplayRepaint();
}

void CVessaDlg::ConnectDisplayChoices()
{
    ReadDisplayChoices();
    for (int id : {Id::DisplayRange, Id::DataScale, Id::DataOutput, Id::ColorPalette})
        connect(List(id), &QComboBox::currentTextChanged, this, [this] {
            ReadDisplayChoices();
            ApplyDisplayChoices();
        });
}

void CVessaDlg::PaintDisplayOnScreen(QPainter& painter)
{
    PaintDisplay(painter);
    m_Options.PaintScreenFilter(painter, QSize(m_Echogram.Width(), m_Echogram.Height()));
}

DisplayOptionsHooks CVessaDlg::OptionsHooks()
{
    DisplayOptionsHooks hooks;
    hooks.repaint = [this] { RequestDisplayRepaint(); };
    hooks.redraw = [this] { RedrawEchogram(); };
    hooks.paceChanged = [this](bool everyTwoSeconds) {
        m_Session.Processor().SetLiveRedrawPace(everyTwoSeconds ? RedrawPace::EveryTwoSeconds : RedrawPace::EachPing);
    };
    hooks.nightChanged = [this](bool night) {
        // A default palette hands the window back to the application's colours.
        setPalette(night ? NightPalette() : QPalette());
        if (m_PointerBox)
            StylePointerBox();
    };
    return hooks;
}
