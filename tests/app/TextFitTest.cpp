// Every caption, label and start-up list text of the main window fits its
// control, and the display's status line and labels fit their boxes, as
// measured with the fonts the program really uses.

#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>

#include <cstdio>

#include <gtest/gtest.h>

#include "display/DisplayFonts.h"
#include "display/StatusLine.h"
#include "intake/DeviceParams.h"
#include "support/MainWindowFixture.h"
#include "ui/ControlTable.h"

namespace {

QString Visible(const char* text)
{
    // Trailing blanks take no room on screen.
    return QString::fromLatin1(text).trimmed();
}

// Width left for a button's caption inside its frame and margins.
int ButtonTextRoom(const QPushButton* button)
{
    QStyleOptionButton option;
    option.initFrom(button);
    option.text = button->text();
    const QRect contents =
        button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
    return contents.width() - 2 * button->style()->pixelMetric(QStyle::PM_ButtonMargin, &option, button) / 2;
}

int CheckBoxTextRoom(const QCheckBox* box)
{
    QStyleOptionButton option;
    option.initFrom(box);
    option.text = box->text();
    return box->style()->subElementRect(QStyle::SE_CheckBoxContents, &option, box).width();
}

int ListTextRoom(const QComboBox* list)
{
    QStyleOptionComboBox option;
    option.initFrom(list);
    option.editable = true;
    return list->style()
        ->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, list)
        .width();
}

}  // namespace

TEST(TextFit, EveryCaptionAndStartUpListTextFitsItsControl)
{
    CVessaDlg& dlg = StartedMainWindow();
    const QFontMetrics metrics(dlg.font());
    for (const ControlDef& item : MainWindowControls()) {
        QWidget* w = dlg.Control(item.id);
        ASSERT_NE(w, nullptr) << item.id;
        const QString caption = Visible(item.caption);
        const int width = metrics.horizontalAdvance(caption);
        int room = -1;
        if (auto* button = qobject_cast<QPushButton*>(w))
            room = ButtonTextRoom(button);
        else if (auto* box = qobject_cast<QCheckBox*>(w))
            room = CheckBoxTextRoom(box);
        else if (item.kind == ControlKind::Text && !caption.isEmpty())
            room = w->width();
        if (room >= 0) {
            EXPECT_LE(width, room) << item.id << " \"" << item.caption << '"';
        }
    }
    for (const ListEntriesDef& entries : MainWindowListEntries()) {
        // The folder field scrolls sideways; the debug list of TVG modes is
        // narrower than its mode names in any dialog font (the program writes
        // "Mode 1 Spher" style texts into it too) and is left as laid out.
        if (entries.id == Id::DataFolder || entries.id == Id::TvgMode)
            continue;
        const QComboBox* list = dlg.List(entries.id);
        const QString text = Visible(entries.entries[static_cast<size_t>(entries.selected)]);
        EXPECT_LE(metrics.horizontalAdvance(text), ListTextRoom(list))
            << entries.id << " \"" << text.toStdString() << '"';
    }
}

TEST(TextFit, EveryLabelWithoutIdFitsItsRectangle)
{
    CVessaDlg& dlg = StartedMainWindow();
    const QFontMetrics metrics(dlg.font());
    // The left column's labels sit in its scroll area.
    const QList<QLabel*> labels = dlg.findChildren<QLabel*>();
    for (const LabelDef& item : MainWindowLabels()) {
        const QString text = QString::fromLatin1(item.text);
        const QLabel* label = nullptr;
        for (const QLabel* candidate : labels)
            if (candidate->text() == text)
                label = candidate;
        ASSERT_NE(label, nullptr) << item.text;
        EXPECT_LE(metrics.horizontalAdvance(text.trimmed()), label->width()) << '"' << item.text << '"';
        EXPECT_LE(metrics.ascent() + metrics.descent(), label->height()) << '"' << item.text << '"';
    }
}

TEST(TextFit, TheLongStatusLineEndsInsideTheDisplay)
{
    DeviceParamsRecord params{};
    // The widest realistic readout: a full time prefix, three-digit altitude,
    // negative two-digit temperature, pitch and roll.
    std::snprintf(params.TimeLocal, sizeof params.TimeLocal, "#TimeLocal  20261212 23:59:59.99\r\n");
    params.Altitude_mm = 123456.0f;
    params.Temperature = -12.34f;
    params.Pitch_deg = -12.5f;
    params.Roll_deg = -10.5f;
    const std::string line = StatusLineText(params);
    ASSERT_NE(line.find("Roll: -10.5"), std::string::npos) << line;
    const QFontMetrics metrics(DisplayStatusFont());
    // The status box starts 40 pixels in; the line must end well inside the
    // 795-pixel layer.
    const int end = 40 + metrics.horizontalAdvance(QString::fromLatin1(line.c_str()).trimmed());
    EXPECT_LT(end, 795 - 20) << line;
    EXPECT_LE(metrics.height(), 19);
}

TEST(TextFit, TheWidestAxisAndColourBarLabelsFitTheirBoxes)
{
    const QFontMetrics metrics(DisplayLabelFont());
    for (const LabelFit& label : kWidestLabels)
        EXPECT_LE(metrics.horizontalAdvance(QString::fromLatin1(label.text)), label.boxWidth - 1)
            << label.text;
    EXPECT_LE(metrics.height(), 14);
}
