// The readout panels' two columns: how a panel text is cut into names and
// values, where the values' column starts, and what a ping repaints.

#include <gtest/gtest.h>

#include <QEvent>
#include <QLabel>
#include <QTest>
#include <QWidget>

#include <string>

#include "ui/DialogFont.h"
#include "ui/ReadoutColumns.h"
#include "ui/ReadoutPanel.h"

namespace {

// Counts the paint events a widget gets.
class PaintCounter : public QObject {
public:
    // This filter only counts paint events. Returning false lets each paint still reach the
    // widget, so watching does not change what gets drawn.
    int paints = 0;
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

// Each line is cut at its first tab. The text before the tab goes to the names, and the text after
// the run of tabs goes to the values. A line with no tab keeps all its text as the name and gets
// an empty value line. A carriage return becomes a space in the names. Only lines with a tab
// appear in tabbed.
TEST(ReadoutColumns, CutsEachLineAtItsFirstTab)
{
    const struct {
        const char* what;
        const char* text;
        const char* names;
        const char* values;
        int tabbedLines;
    } cases[] = {
        {"two tabs and one", "Ping Number\t\t12\nNumber of Samples\t2666\n",
         "Ping Number\nNumber of Samples\n", "12\n2666\n", 2},
        {"the bare labels before the first ping", "Ping Number    \nAltiude, m     \n",
         "Ping Number    \nAltiude, m     \n", "\n\n", 0},
        {"empty lines between", "Ping Number\t\t4\n\n\nFile Size, KBytes\t\t4.0\n",
         "Ping Number\n\n\nFile Size, KBytes\n", "4\n\n\n4.0\n", 2},
        {"GPS sentences with carriage returns", "$GPGGA,1*47\r\n$GPRMC,2\r\n",
         "$GPGGA,1*47 \n$GPRMC,2 \n", "\n\n", 0},
        {"no line end at the end", "Ping Number\t\t77", "Ping Number\n", "77\n", 1},
        {"a tab inside the value stays in it", "x\t\ty\t\tz\n", "x\n", "y\t\tz\n", 1},
        {"a line ending in its tabs", "Ping Number\t\t\n", "Ping Number\n", "\n", 1},
        {"a tab at the start: no name", "\tstart\n", "\n", "start\n", 1},
        {"no text", "", "", "", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Even a text with no final line end gets a line end on each column.
        const ReadoutColumns columns = SplitReadout(c.text);
        EXPECT_EQ(columns.names, c.names);
        EXPECT_EQ(columns.values, c.values);
        EXPECT_EQ(static_cast<int>(columns.tabbed.size()), c.tabbedLines);
    }
    // The tab count is the length of the run after the name: two in "Ping Number\t\t12", one in
    // "Number of Samples\t2666".
    const ReadoutColumns two = SplitReadout("Ping Number\t\t12\nNumber of Samples\t2666\n");
    ASSERT_EQ(two.tabbed.size(), 2u);
    EXPECT_EQ(two.tabbed[0].name, "Ping Number");
    EXPECT_EQ(two.tabbed[0].tabs, 2);
    EXPECT_EQ(two.tabbed[1].tabs, 1);
}

// The first tab goes to the next multiple of the tab width strictly past the width, and each
// further tab adds one tab width. For example, 62 px with 2 tabs of 40 gives 80, then 120. With no
// tabs the width comes back unchanged.
TEST(ReadoutColumns, TabStopsLieAtMultiplesOfTheTabWidth)
{
    const struct {
        int width, tabs, tabWidth, expected;
    } cases[] = {
        {0, 1, 40, 40},   // a tab at a stop still moves to the next one
        {39, 1, 40, 40},  {40, 1, 40, 80}, {62, 2, 40, 120},
        {95, 1, 40, 120}, {10, 0, 40, 10}, {0, 3, 7, 21},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TabStopAfter(c.width, c.tabs, c.tabWidth), c.expected)
            << c.width << " px, " << c.tabs << " tabs of " << c.tabWidth;
}

class ReadoutPanelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_Window.setFont(MainWindowFont());
        m_Window.resize(260, 160);
        m_Panel = new ReadoutPanel(QString(), &m_Window);
        m_Panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        m_Panel->setAutoFillBackground(true);
        m_Panel->setGeometry(10, 10, 221, 122);
        m_Window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_Window));
        // The panel must hold exactly two labels. The test takes the first one found as the names
        // and the second as the values.
        const QList<QLabel*> labels = m_Panel->findChildren<QLabel*>();
        ASSERT_EQ(labels.size(), 2);
        m_Names = labels[0];
        m_Values = labels[1];
    }

    QWidget m_Window;
    ReadoutPanel* m_Panel = nullptr;  // owned by the window
    QLabel* m_Names = nullptr;
    QLabel* m_Values = nullptr;
};

TEST_F(ReadoutPanelTest, KeepsItsTextAndShowsNamesAndValuesInTheirColumns)
{
    const QString text = QStringLiteral("Ping Number\t\t12\nAltiude, m\t\t8.750\nNumber of Samples\t2666\n");
    m_Panel->setText(text);
    EXPECT_EQ(m_Panel->text(), text);
    EXPECT_EQ(m_Names->text(), QStringLiteral("Ping Number\nAltiude, m\nNumber of Samples\n"));
    EXPECT_EQ(m_Values->text(), QStringLiteral("12\n8.750\n2666\n"));

    // The values start where the widest name's tabs reach, right of every
    // name, on the names' lines.
    const QFontMetrics metrics(m_Panel->font());
    // The tab width is eight widths of 'x'. The expected column is the largest tab stop over all
    // names, each name measured with its own tab count.
    const int tab = 8 * metrics.horizontalAdvance(u'x');
    const int expected = std::max({TabStopAfter(metrics.horizontalAdvance("Ping Number"), 2, tab),
                                   TabStopAfter(metrics.horizontalAdvance("Altiude, m"), 2, tab),
                                   TabStopAfter(metrics.horizontalAdvance("Number of Samples"), 1, tab)});
    EXPECT_EQ(m_Values->x() - m_Names->x(), expected);
    // The widest name, "Number of Samples", has only one tab, yet the column still lies past it.
    EXPECT_GT(m_Values->x() - m_Names->x(), metrics.horizontalAdvance("Number of Samples"));
    EXPECT_EQ(m_Values->y(), m_Names->y());
    // Inside the frame, half an 'x' in, as a framed label places its text.
    EXPECT_EQ(m_Names->x(), m_Panel->frameWidth() + metrics.horizontalAdvance(u'x') / 2);
}

// After the first text and a full repaint, each ping repaints only the values' rectangle. The
// names' label must get no paint events, and its text and the values' column must stay put.
TEST_F(ReadoutPanelTest, APingWithNewValuesLeavesTheNamesAlone)
{
    m_Panel->setText("Ping Number\t\t1\nAltiude, m\t\t3.000\n");
    m_Window.repaint();
    const QString namesBefore = m_Names->text();
    const int valuesAt = m_Values->x();
    PaintCounter names;
    PaintCounter values;
    m_Names->installEventFilter(&names);
    m_Values->installEventFilter(&values);
    for (int ping = 2; ping < 50; ++ping) {
        m_Panel->setText(QStringLiteral("Ping Number\t\t%1\nAltiude, m\t\t%2\n")
                             .arg(ping)
                             .arg(3.0 + ping / 100.0, 0, 'f', 3));
        // The values label's geometry is relative to the panel. Shifting it by the panel's
        // position gives the rectangle in window coordinates.
        m_Window.repaint(m_Values->geometry().translated(m_Panel->pos()));
        EXPECT_EQ(m_Names->text(), namesBefore);
        EXPECT_EQ(m_Values->x(), valuesAt);
    }
    // The last ping is 49, so the values are 49 and 3.0 + 0.49, which is 3.490.
    EXPECT_EQ(m_Values->text(), QStringLiteral("49\n3.490\n"));
    EXPECT_GT(values.paints, 0);
    EXPECT_EQ(names.paints, 0) << "the names' label lies clear of the values";
    m_Names->removeEventFilter(&names);
    m_Values->removeEventFilter(&values);

    // New names move the values' column with them.
    m_Panel->setText("A much longer name than any\tvalue\n");
    EXPECT_EQ(m_Names->text(), QStringLiteral("A much longer name than any\n"));
    EXPECT_GT(m_Values->x(), valuesAt);
}

TEST_F(ReadoutPanelTest, AFontChangeMeasuresTheNamesAgain)
{
    m_Panel->setText("Number of Samples\t2666\n");
    const int before = m_Values->x();
    QFont larger = m_Panel->font();
    // pixelSize() is -1 when a font is set in points. So the size is doubled in whichever unit the
    // font uses.
    if (larger.pixelSize() > 0)
        larger.setPixelSize(larger.pixelSize() * 2);
    else
        larger.setPointSizeF(larger.pointSizeF() * 2);
    m_Panel->setFont(larger);
    // The new font must move the column to the right, while the values' text stays the same.
    EXPECT_GT(m_Values->x(), before);
    EXPECT_EQ(m_Values->text(), QStringLiteral("2666\n"));
}

}  // namespace
