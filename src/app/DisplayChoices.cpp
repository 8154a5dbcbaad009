// The display lists (Range, Data Scale, Data Output, Color Palette) take
// effect as soon as they change, also while no data arrives: the echogram,
// its axes, the colour bar and its labels are drawn again at once, so the
// labels and the picture always agree.

#include "app/CVessaDlg.h"
#include "display/EchogramColumnCache.h"
#include "ui/ControlTable.h"

#include <QComboBox>

void CVessaDlg::ApplyDisplayChoices()
{
    m_MeanMode = ControlText(Id::DataOutput).find("Mean") != std::string::npos ? 1 : 0;
    m_LinearScale = ControlText(Id::DataScale).find("Linear") != std::string::npos ? 1 : 0;
    BuildPalette();
    // Before the first echogram the area stays empty; the frame and the
    // colour bar follow at the repaint.
    if (m_EchogramColumns)
        RenderEchogram();
    RequestDisplayRepaint();
}

void CVessaDlg::ConnectDisplayChoices()
{
    for (int id : {Id::DisplayRange, Id::DataScale, Id::DataOutput, Id::ColorPalette})
        connect(List(id), &QComboBox::currentTextChanged, this, [this] { ApplyDisplayChoices(); });
}
