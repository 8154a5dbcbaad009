// Leaving the program: Escape, the Exit button and the close box all end in
// the exit operation. One window, shown again between the cases.

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

#include "intake/PingStore.h"
#include "support/MainWindowFixture.h"
#include "support/ScriptedDialogs.h"
#include "ui/ControlTable.h"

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
