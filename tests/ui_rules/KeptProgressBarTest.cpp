// The progress bar that keeps its pictures looks exactly like the stock bar
// at every value and state, and makes a picture once per value; a held bar
// sets only the last value of a batch.

#include <gtest/gtest.h>

#include <QImage>
#include <QPixmap>
#include <QProgressBar>
#include <QSignalSpy>
#include <QTest>
#include <QWidget>

#include "BesideStock.h"
#include "ui/KeptProgressBar.h"

namespace {

// A KeptProgressBar and a stock QProgressBar, each 221 by 23, are placed one above the other in
// one window and set up alike.
class KeptProgressBarTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_Pair.window.resize(260, 80);
        m_Pair.Both([](QProgressBar& bar) {
            // As the main window sets up its bar.
            bar.setTextVisible(false);
            bar.setAutoFillBackground(true);
            bar.setRange(0, 100);
            bar.setValue(0);
        });
        m_Kept->setGeometry(10, 10, 221, 23);
        m_Stock->setGeometry(10, 45, 221, 23);
        m_Pair.window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_Pair.window));
    }

    void Show(int value)
    {
        // Show uses setValue on both bars, not ShowValue, so holds play no part in these
        // comparisons.
        m_Pair.Both([value](QProgressBar& bar) { bar.setValue(value); });
    }
    bool LookAlike() const { return m_Pair.LookAlike(); }

    BesideStock<KeptProgressBar, QProgressBar> m_Pair;
    KeptProgressBar* m_Kept = m_Pair.kept;
    QProgressBar* m_Stock = m_Pair.stock;
};

// Each case changes the range, the enabled state and the width of both bars. The values then run
// up to the range and back. The trailing 7, 0 and range repeat earlier values, so the kept bar can
// paint them from pictures it already has.
TEST_F(KeptProgressBarTest, LooksLikeTheStockBarAtEveryValueAndState)
{
    struct Case {
        const char* what;
        int range;
        bool enabled;
        int width;
    };
    const Case cases[] = {
        {"a ping's range", 100, true, 221},
        {"a command's range", 20, true, 221},
        {"disabled", 100, false, 221},
        {"a wider window", 100, true, 300},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_Pair.Both([&c](QProgressBar& bar) {
            bar.setRange(0, c.range);
            bar.setEnabled(c.enabled);
            // Only the width changes; the height stays at 23. At 300 px wide the bar needs
            // pictures of a new size.
            bar.resize(c.width, 23);
        });
        // Every value, then some again from kept pictures.
        for (int value : {0, 1, 2, 7, c.range / 2, c.range - 1, c.range, 7, 0, c.range}) {
            Show(value);
            EXPECT_TRUE(LookAlike()) << "value " << value;
        }
    }
}

// There are 20 rounds of four values, and each is grabbed so it actually gets painted. That makes
// 80 paints, but only four pictures may be kept, one for each value.
TEST_F(KeptProgressBarTest, KeepsOnePicturePerValueUntilTheLookChanges)
{
    for (int ping = 0; ping < 20; ++ping)
        for (int value : {0, 6, 12, 100}) {
            Show(value);
            m_Kept->grab();
        }
    EXPECT_EQ(m_Kept->KeptPictures(), 4u);
    // The new size drops the four kept pictures. The grab then paints the current value, 100,
    // which becomes the one picture kept.
    m_Kept->resize(200, 23);
    m_Kept->grab();
    EXPECT_EQ(m_Kept->KeptPictures(), 1u) << "a new size starts afresh";
    m_Kept->setRange(0, 0);  // busy: painted as usual, nothing kept anew
    m_Kept->grab();
    EXPECT_EQ(m_Kept->KeptPictures(), 1u);
}

// A Hold is a scoped object. While any hold is alive, ShowValue leaves the value alone. When the
// outermost hold ends, the bar is set once to the last value shown, so valueChanged fires once for
// the whole batch.
TEST_F(KeptProgressBarTest, AHeldBarSetsOnlyTheLastValueWhenTheOutermostHoldEnds)
{
    m_Kept->setRange(0, 100);
    m_Kept->ShowValue(3);
    // The spy starts after the value 3 is shown, so it counts only the change to 4 and the batch's
    // single change.
    QSignalSpy changes(m_Kept, &QProgressBar::valueChanged);
    m_Kept->ShowValue(4);
    EXPECT_EQ(m_Kept->value(), 4) << "without a hold the value is set at once";
    {
        KeptProgressBar::Hold outer(*m_Kept);
        {
            KeptProgressBar::Hold inner(*m_Kept);
            for (int value : {0, 1, 2, 5})
                m_Kept->ShowValue(value);
        }
        // Nothing is set yet, so the 5 is never applied; the later 100 and 60 replace it.
        EXPECT_EQ(m_Kept->value(), 4) << "an inner hold's end sets nothing";
        m_Kept->ShowValue(100);
        m_Kept->ShowValue(60);
        EXPECT_EQ(m_Kept->value(), 4);
    }
    EXPECT_EQ(m_Kept->value(), 60);
    EXPECT_EQ(changes.count(), 2) << "4 at once, then 60 once for the whole batch";

    {
        KeptProgressBar::Hold empty(*m_Kept);
    }
    EXPECT_EQ(m_Kept->value(), 60) << "a hold without values leaves the bar alone";
    {
        KeptProgressBar::Hold again(*m_Kept);
        m_Kept->ShowValue(7);
    }
    EXPECT_EQ(m_Kept->value(), 7) << "a value held once is not set again by the next hold";
    {
        KeptProgressBar::Hold next(*m_Kept);
    }
    // The value is set directly, between holds. The empty hold that follows must leave 9 alone and
    // not put back 7, the last value held.
    m_Kept->setValue(9);
    {
        KeptProgressBar::Hold last(*m_Kept);
    }
    EXPECT_EQ(m_Kept->value(), 9);
}

}  // namespace
