// Leaving the program: Escape, the Exit button and the close box all end in
// the exit operation. One window, shown again between the cases.

#include <QApplication>
#include <QComboBox>
#include <QMessageBox>
#include <QLineEdit>
#include <QAbstractItemView>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

#include "intake/PingStore.h"
#include "support/MainWindowFixture.h"
#include "support/ScriptedDialogs.h"
#include "ui/ControlTable.h"
#include "app/QtOperatorDialogs.h"
#include "support/WhenShown.h"

namespace {
void ShowAgain(CVessaDlg& dlg)
{
    dlg.Connection().ClearQuitRequest();
    dlg.show();
    ASSERT_TRUE(WaitUntil([&] { return dlg.isVisible(); }));
}
}  // namespace

TEST(Exit, EscapeRunsTheExitOperation)
{
    CVessaDlg& dlg = StartedMainWindow();
    ShowAgain(dlg);
    QTest::keyClick(&dlg, Qt::Key_Escape);
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_EQ(dlg.result(), 2);
    EXPECT_EQ(dlg.Connection().QuitRequest(), 1);
    EXPECT_TRUE(dlg.ConsoleText().ends_with("Close serial port.\r\nExit!\r\n"));
    EXPECT_EQ(StartedDialogs().busyDepth, 0);
}

TEST(Exit, CloseBoxCountsTwice)
{
    CVessaDlg& dlg = StartedMainWindow();
    ShowAgain(dlg);
    const std::string before = dlg.ConsoleText();
    dlg.close();
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_EQ(dlg.Connection().QuitRequest(), 2);
    EXPECT_EQ(dlg.ConsoleText().substr(before.size()), "Close serial port.\r\nExit!\r\n");
}

TEST(Exit, ExitButton)
{
    CVessaDlg& dlg = StartedMainWindow();
    ShowAgain(dlg);
    QTest::mouseClick(dlg.Button(Id::Exit), Qt::LeftButton);
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_EQ(dlg.Connection().QuitRequest(), 1);
}

// Destroying the window hides it, and hiding moves the focus out of a port
// list's edit field, which the port monitor checks; that must not reach a
// window whose members are already gone (the sanitizer build reports it).
TEST(Exit, DestroyingTheWindowWithTheFocusInAPortList)
{
    auto dlg = std::make_unique<CVessaDlg>();
    dlg->SetDialogs(std::make_unique<ScriptedDialogs>());
    dlg->OnInitDialog();
    dlg->show();
    dlg->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(dlg.get()));
    for (int id : {Id::DevicePort, Id::GpsPort}) {
        QLineEdit* edit = dlg->List(id)->lineEdit();
        ASSERT_NE(edit, nullptr);
        edit->setFocus();
        ASSERT_TRUE(WaitUntil([&] { return edit->hasFocus(); }));
    }
    dlg.reset();
    SUCCEED();
}

// The question's box as the program shows it: Enter gives the default
// answer asked for (No for Escape's question), Escape always No.
TEST(Exit, TheQuestionsBoxAnswersItsDefaultToEnter)
{
    CVessaDlg& dlg = StartedMainWindow();
    ShowAgain(dlg);
    QtOperatorDialogs dialogs(&dlg);
    const struct {
        bool defaultYes;
        Qt::Key key;
        bool answer;
    } cases[] = {
        {false, Qt::Key_Return, false},
        {true, Qt::Key_Return, true},
        {true, Qt::Key_Escape, false},
    };
    for (const auto& c : cases) {
        std::string shownText;
        ActWhenShown([] { return qobject_cast<QMessageBox*>(QApplication::activeModalWidget()); },
                     [&](QWidget* box) {
                         shownText = static_cast<QMessageBox*>(box)->text().toStdString();
                         QTest::keyClick(box, c.key);
                     });
        const bool answer = dialogs.AskYesNoWithDefault("Exit", "Recording to X.log. Stop and exit?",
                                                        c.defaultYes);
        EXPECT_EQ(answer, c.answer) << c.defaultYes << " " << c.key;
        EXPECT_EQ(shownText, "Recording to X.log. Stop and exit?");
    }
    EXPECT_TRUE(dlg.isVisible());
}

// Idle, Escape in an open drop-down closes the drop-down only.
TEST(Exit, EscapeInADropDownClosesOnlyIt)
{
    CVessaDlg& dlg = StartedMainWindow();
    ShowAgain(dlg);
    ASSERT_TRUE(ShowFocused(dlg));
    QComboBox* range = dlg.List(Id::DisplayRange);
    range->showPopup();
    QWidget* popup = range->view();
    ASSERT_TRUE(WaitUntil([&] { return popup->isVisible(); }));
    QTest::keyClick(popup, Qt::Key_Escape);
    EXPECT_TRUE(WaitUntil([&] { return !popup->isVisible(); }));
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_EQ(dlg.Connection().QuitRequest(), 0);
}
