// The depth alarm on the running window: set from the context menu's dialog
// with the keyboard, a spell on live pings (red strip, one console line, one
// bell) and its clearing, refused texts, and the settings file's section.

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QSettings>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "support/WhenShown.h"
#include "at_sea/EchogramMenu.h"
#include "at_sea/LiveInstrument.h"
#include "at_sea/StatusStrip.h"
#include "platform/UserSettings.h"
#include "support/MainWindowFixture.h"
#include "support/TestPaths.h"
#include "ui/ControlTable.h"
#include "ui/DepthAlarmDialog.h"

namespace {

// Opens the context menu over the echogram with a right click and picks
// "Depth alarm..." by its key; `drive` then acts in the dialog.
void OpenAlarmDialog(CVessaDlg& dlg, const std::function<void(DepthAlarmDialog&)>& drive)
{
    bool dialogSeen = false;
    ActWhenShown([] { return qobject_cast<DepthAlarmDialog*>(QApplication::activeModalWidget()); },
                 [&](QWidget* dialog) {
                     dialogSeen = true;
                     drive(*static_cast<DepthAlarmDialog*>(dialog));
                 });
    EXPECT_TRUE(PickFromEchogramMenu(dlg, Qt::Key_D));
    EXPECT_TRUE(dialogSeen);
}

// Replaces a field's text key by key and leaves it with Tab.
void Retype(QLineEdit* field, const char* text)
{
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(field, text);
    QTest::keyClick(field, Qt::Key_Tab);
}

const QRgb kRed = qRgb(200, 0, 0);

TEST(DepthAlarmWindow, SetFromTheMenuSpellOnLivePingsAndClearing)
{
    CVessaDlg& dlg = StartedMainWindow();
    ASSERT_TRUE(ShowFocused(dlg));
    ConnectedInstrument();

    OpenAlarmDialog(dlg, [](DepthAlarmDialog& dialog) {
        auto* shallow = dialog.findChild<QLineEdit*>("shallow");
        auto* deep = dialog.findChild<QLineEdit*>("deep");
        auto* sound = dialog.findChild<QCheckBox*>("sound");
        ASSERT_TRUE(shallow && deep && sound);
        shallow->setFocus();
        Retype(shallow, "3");
        EXPECT_EQ(dialog.focusWidget(), deep);
        Retype(deep, "50");
        EXPECT_EQ(dialog.focusWidget(), sound);
        QTest::keyClick(sound, Qt::Key_Space);
        QTest::keyClick(sound, Qt::Key_Return);
    });
    EXPECT_NE(dlg.ConsoleText().find(">> Depth alarm: shallow 3.0 m, deep 50.0 m, bell on.\r\n"),
              std::string::npos);
    {
        QSettings store = UserSettings();
        EXPECT_EQ(store.value("Alarm/Shallow").toString(), "3");
        EXPECT_EQ(store.value("Alarm/Deep").toString(), "50");
        EXPECT_TRUE(store.value("Alarm/Sound").toBool());
    }

    const int bellsBefore = StartedDialogs().bells;
    const size_t consoleBefore = dlg.ConsoleText().size();
    SendPings(EchoPingAt(10.0), 1);
    EXPECT_FALSE(dlg.Alarm().Active());
    EXPECT_NE(StatusStripPixel(dlg), kRed);

    // Two pings too shallow: one spell, one line, one bell; the strip is red.
    SendPings(EchoPingAt(2.4) + EchoPingAt(2.2), 2);
    EXPECT_TRUE(dlg.Alarm().Active());
    EXPECT_EQ(dlg.Echogram().AlarmText(), "SHALLOW 2.20 m < 3.0 m");
    EXPECT_EQ(StatusStripPixel(dlg), kRed);
    EXPECT_EQ(StartedDialogs().bells, bellsBefore + 1);
    dlg.grab().save(QString::fromStdString(BuildDir() + "/depth-alarm.png"));

    // Two pings inside keep the spell, the third ends it.
    SendPings(EchoPingAt(5.0) + EchoPingAt(5.0), 2);
    EXPECT_TRUE(dlg.Alarm().Active());
    SendPings(EchoPingAt(5.0), 1);
    EXPECT_FALSE(dlg.Alarm().Active());
    EXPECT_NE(StatusStripPixel(dlg), kRed);

    // The dead zone the instrument reports when it finds nothing is no
    // bottom, not a shallow one.
    SendPings(EchoPingAt(0.0), 1);
    EXPECT_FALSE(dlg.Alarm().Active());
    const std::string console = dlg.ConsoleText().substr(consoleBefore);
    EXPECT_EQ(CountOf(console, ">> Depth alarm: "), 1u) << console;
    EXPECT_EQ(CountOf(console, ">> Depth alarm: SHALLOW 2.40 m < 3.0 m\r\n"), 1u) << console;
}

TEST(DepthAlarmWindow, TheDialogRefusesTextsThatAreNoLimits)
{
    CVessaDlg& dlg = StartedMainWindow();
    ASSERT_TRUE(ShowFocused(dlg));
    std::string said;
    OpenAlarmDialog(dlg, [&](DepthAlarmDialog& dialog) {
        auto* shallow = dialog.findChild<QLineEdit*>("shallow");
        auto* deep = dialog.findChild<QLineEdit*>("deep");
        auto* problem = dialog.findChild<QLabel*>("problem");
        ASSERT_TRUE(shallow && deep && problem);
        shallow->setFocus();
        Retype(shallow, "-2");
        QTest::keyClick(deep, Qt::Key_Return);
        EXPECT_TRUE(dialog.isVisible());
        said = problem->text().toStdString();
        shallow->setFocus();
        Retype(shallow, "60");
        Retype(deep, "40");
        QTest::keyClick(&dialog, Qt::Key_Return);
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_NE(problem->text().toStdString(), said);
        QTest::keyClick(&dialog, Qt::Key_Escape);
    });
    EXPECT_NE(said.find("shallow limit"), std::string::npos) << said;
}

TEST(DepthAlarmWindow, SettingsFileSection)
{
    CVessaDlg& dlg = StartedMainWindow();
    struct Case {
        const char* shallow;
        const char* deep;
        const char* sound;
        double shallowM, deepM;
        bool bell;
        const char* console;  // a line the load writes
    };
    const Case cases[] = {
        {"2.5", "", "true", 2.5, 0.0, true, ">> Depth alarm: shallow 2.5 m, deep off, bell on.\r\n"},
        {"", "80", "false", 0.0, 80.0, false, ">> Depth alarm: shallow off, deep 80.0 m, bell off.\r\n"},
        {"two", "80", "true", 0.0, 0.0, false,
         ">> Settings: Alarm/Shallow=two is no number of metres; the depth alarm is off.\r\n"},
        {"90", "80", "true", 0.0, 0.0, false,
         ">> Settings: Alarm: the shallow limit must be less than the deep limit; the depth "
         "alarm is off.\r\n"},
    };
    for (const Case& c : cases) {
        QSettings store = UserSettings();
        store.setValue("Alarm/Shallow", c.shallow);
        store.setValue("Alarm/Deep", c.deep);
        store.setValue("Alarm/Sound", c.sound);
        const size_t before = dlg.ConsoleText().size();
        dlg.LoadAlarmSettings(store);
        EXPECT_EQ(dlg.Alarm().Limits().shallowM, c.shallowM) << c.shallow;
        EXPECT_EQ(dlg.Alarm().Limits().deepM, c.deepM) << c.deep;
        EXPECT_EQ(dlg.Alarm().Limits().sound, c.bell && c.shallowM + c.deepM > 0);
        EXPECT_NE(dlg.ConsoleText().substr(before).find(c.console), std::string::npos)
            << dlg.ConsoleText().substr(before);
    }
    QSettings store = UserSettings();
    store.remove("Alarm");
    dlg.LoadAlarmSettings(store);
    EXPECT_FALSE(dlg.Alarm().Limits().Any());
}

}  // namespace
