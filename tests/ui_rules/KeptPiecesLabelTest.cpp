// The label that keeps the layout of its text's pieces paints exactly what a
// stock label paints, for the readout panels' texts and for texts it leaves
// to the stock label, and keeps only the pieces it still shows.

#include <gtest/gtest.h>

#include <QFont>
#include <QImage>
#include <QLabel>
#include <QPalette>
#include <QTest>
#include <QWidget>

#include <string>

#include "BesideStock.h"
#include "ui/DialogFont.h"
#include "ui/KeptPiecesLabel.h"

namespace {

// Both tests share this fixture. One window holds a KeptPiecesLabel and a stock QLabel, set up the
// same way, so a test can change both alike and compare what each paints.
class KeptPiecesLabelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_Pair.window.setFont(MainWindowFont());
        m_Pair.window.resize(480, 300);
        // Both casts the kept label to QLabel&, so this one lambda sets up each label. The
        // settings must match exactly, or LookAlike would compare two different looks.
        m_Pair.Both([](QLabel& label) {
            // As the main window sets up its readout panels.
            label.setFrameStyle(QFrame::Panel | QFrame::Sunken);
            label.setAlignment(Qt::AlignLeft | Qt::AlignTop);
            label.setTextFormat(Qt::PlainText);
            label.setAutoFillBackground(true);
        });
        // The two labels have the same 221 by 122 size and sit side by side without overlapping.
        // LookAlike compares each widget's own grab, so only the sizes have to match, not the
        // positions.
        m_Kept->setGeometry(10, 10, 221, 122);
        m_Stock->setGeometry(240, 10, 221, 122);
        m_Pair.window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_Pair.window));
    }

    // Show sets one text on both labels, so LookAlike right after it compares two renderings of
    // the same text.
    void Show(const QString& text)
    {
        m_Pair.Both([&text](QLabel& label) { label.setText(text); });
    }

    BesideStock<KeptPiecesLabel, QLabel> m_Pair;
    KeptPiecesLabel* m_Kept = m_Pair.kept;
    QLabel* m_Stock = m_Pair.stock;
};

// The cases run in order on the same two labels. A case counts as kept only if it makes new
// pieces, so each kept text needs pieces that no earlier case left behind.
TEST_F(KeptPiecesLabelTest, PaintsWhatTheStockLabelPaints)
{
    const struct {
        const char* what;
        const char* text;
        bool kept = true;  // drawn from kept pieces, each case with new ones
    } cases[] = {
        {"the sensor panel's names",
         "Ping Number    \nAltiude, m     \nTemperature, C \nPitch, degree  \nRoll, degree   \n"
         "Vertical Orientation \nNumber of Samples    \nFile Size, KBytes    \nDataFile Position\n"},
        {"an echosounder ping's readout",
         "Ping Number\t\t1234\nAltiude, m\t\t11.552\nTemperature, C\t\t9.75  \nPitch, degree\t\t1.5   \n"
         "Roll, degree\t\t-0.5  \nVert.Orientation\t\t12.0  \nNumber of Samples\t2666\n"
         "File Size, KBytes\t\t20480.5\nDataFile Position, %\t37\n"},
        {"a simple altimeter's readout, empty lines between",
         "Ping Number\t\t4\nAltiude, m\t\tno bottom\n\n\n\n\n\nFile Size, KBytes\t\t4.0\n\n"},
        {"the GPS panel: carriage returns, lines wider than the panel",
         "$GPGGA,123519.00,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,*47\r\n"
         "$GPRMC,123519.00,A,4807.038,N,01131.0\r\n$GPGLL,4807.038,N,01131.000,E*2D\r\n"},
        {"more lines than the panel holds",
         "1\t2\n3\t4\n5\t6\n7\t8\n9\t10\n11\t12\n13\t14\n15\t16\n17\t18\n19\t20\n21\n22\n"},
        {"a line without a line end", "Ping Number\t\t77"},
        {"tabs at the start and in a row", "\tstart\n\t\t\tthird stop\nx\t\ty\t\tz\n"},
        {"a name reaching past a tab stop", "A much longer name than any\tvalue\n"},
        {"an ampersand", "Pitch & roll\t\t1.5\n"},
        // Left to the stock label.
        {"a line ending in a tab", "Ping Number\t\t\nAltiude, m\t\t3.0\n", false},
        {"a character beyond ASCII", "Temperature, \xc2\xb0" "C\t\t9.75\n", false},
        {"no text", "", false},
    };
    // Each case checks the look against the stock label first. It then uses the change in the
    // KeptPieces count to tell a text drawn from kept pieces from one left to the stock label.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const size_t piecesBefore = m_Kept->KeptPieces();
        Show(QString::fromUtf8(c.text));
        EXPECT_TRUE(m_Pair.LookAlike());
        // The test uses greater-than rather than not-equal. A text left to the stock label may
        // leave the count as it was or lower it, and both must read as not kept.
        EXPECT_EQ(m_Kept->KeptPieces() > piecesBefore, c.kept);
    }
}

TEST_F(KeptPiecesLabelTest, LooksLikeTheStockLabelInEveryStateAndKeepsOnlyWhatItShows)
{
    // The names and their tabs stay fixed while the three placeholders take each ping's values. So
    // from one ping to the next, only the values' part of the text changes.
    const QString names = QStringLiteral("Ping Number\t\t%1\nAltiude, m\t\t%2\nFile Size, KBytes\t\t%3\n");
    // `kept`: drawn from kept pieces, the values glyph by glyph; `picture`:
    // background, frame and names from one kept picture.
    const struct {
        const char* what;
        void (*change)(QLabel&);
        bool kept;
        bool picture;
    } states[] = {
        {"as set up", [](QLabel&) {}, true, true},
        {"disabled", [](QLabel& l) { l.setEnabled(false); }, false, false},
        {"a larger font",
         [](QLabel& l) {
             QFont f = l.font();
             f.setPointSize(f.pointSize() + 3);
             l.setFont(f);
         },
         true, true},
        {"a margin and an indent",
         [](QLabel& l) {
             l.setMargin(3);
             l.setIndent(9);
         },
         true, true},
        {"no frame", [](QLabel& l) { l.setFrameStyle(QFrame::NoFrame); }, true, true},
        {"no background of its own", [](QLabel& l) { l.setAutoFillBackground(false); }, true,
         false},
        {"other colours",
         [](QLabel& l) {
             QPalette p = l.palette();
             p.setColor(QPalette::Window, QColor(40, 0, 0));
             p.setColor(QPalette::WindowText, QColor(255, 120, 80));
             l.setPalette(p);
         },
         true, true},
        {"centred", [](QLabel& l) { l.setAlignment(Qt::AlignCenter); }, false, false},
        {"a narrower panel", [](QLabel& l) { l.resize(90, 40); }, true, true},
    };
    for (const auto& s : states) {
        SCOPED_TRACE(s.what);
        // This resets both labels to the SetUp look: enabled, filled, default palette and window
        // font, no margin, default indent, the sunken frame, top-left alignment, 221 by 122. Only
        // then is the state's change applied, so each state differs from SetUp in one way and
        // earlier states leave nothing behind.
        m_Pair.Both([&](QLabel& label) {
            label.setEnabled(true);
            label.setAutoFillBackground(true);
            label.setPalette(QPalette());
            label.setFont(m_Pair.window.font());
            label.setMargin(0);
            label.setIndent(-1);
            label.setFrameStyle(QFrame::Panel | QFrame::Sunken);
            label.setAlignment(Qt::AlignLeft | Qt::AlignTop);
            label.resize(221, 122);
            s.change(label);
        });
        // A stream of pings: the names repeat, the values do not.
        const int picturesBefore = m_Kept->PicturesMade();
        // This value is used only for states drawn without kept pieces, which must compose none
        // during the stream.
        const size_t composedBefore = m_Kept->ComposedPieces();
        // The loop runs 43 pings, from 0 to 294 in steps of 7. Ping 7, for example, shows the
        // values 7, 10.007 and 115.5.
        for (int ping = 0; ping < 300; ping += 7) {
            Show(names.arg(ping).arg(10.0 + ping / 1000.0, 0, 'f', 3).arg(ping * 16.5, 0, 'f', 1));
            EXPECT_TRUE(m_Pair.LookAlike()) << "ping " << ping;
        }
        // The limit is checked on the running total, which carries over from one state to the
        // next. So pieces from earlier states must be gone as well.
        EXPECT_LE(m_Kept->KeptPieces(), 128u) << "pieces no longer shown are dropped";
        if (s.kept)
            EXPECT_GE(m_Kept->ComposedPieces(), 3u) << "the values of the last ping";
        else
            EXPECT_EQ(m_Kept->ComposedPieces(), composedBefore);
        // Exactly one picture over 43 pings means the background, frame and names were made once
        // and then reused. States drawn the stock way, such as disabled or centred, must make
        // none.
        const int pictures = m_Kept->PicturesMade() - picturesBefore;
        if (s.picture)
            EXPECT_EQ(pictures, 1) << "one picture for the same names";
        else
            EXPECT_EQ(pictures, 0);
    }
}

}  // namespace
