/*
 * Keeps one started window per test binary in a function-local static. TheShared builds it on
 * first use and installs the between-tests and after-all hooks. Reset and release go through
 * TheSharedIfAny, so they never start a window.
 */
#include "support/MainWindowFixture.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>

#include <memory>

namespace {
struct Shared {
    std::unique_ptr<CVessaDlg> dlg;
    // Points at the scripted dialogs after their ownership has moved to the window; it is cleared
    // when the window is released.
    ScriptedDialogs* dialogs = nullptr;
};

Shared& TheSharedIfAny()
{
    static Shared shared;
    return shared;
}

Shared& TheShared()
{
    Shared& shared = TheSharedIfAny();
    if (!shared.dlg) {
        shared.dlg = std::make_unique<CVessaDlg>();
        auto dialogs = std::make_unique<ScriptedDialogs>();
        shared.dialogs = dialogs.get();
        // Installed before OnInitDialog, so anything start-up shows goes to the scripted queues.
        shared.dlg->SetDialogs(std::move(dialogs));
        shared.dlg->OnInitDialog();
        shared.dlg->show();
        // From now on the test main resets the window before every case and
        // destroys it before Qt shuts down.
        SetBetweenTestsHook(ResetStartedMainWindow);
        SetAfterAllTestsHook(ReleaseStartedMainWindow);
    }
    return shared;
}
}  // namespace

CVessaDlg& StartedMainWindow() { return *TheShared().dlg; }
ScriptedDialogs& StartedDialogs() { return *TheShared().dialogs; }

void ResetStartedMainWindow()
{
    Shared& shared = TheSharedIfAny();
    if (shared.dlg)
        shared.dlg->ResetPlaybackState();
}

void ReleaseStartedMainWindow()
{
    Shared& shared = TheSharedIfAny();
    shared.dlg.reset();
    shared.dialogs = nullptr;
}

bool ShowFocused(CVessaDlg& dlg)
{
    dlg.show();
    dlg.raise();
    dlg.activateWindow();
    QApplication::setActiveWindow(&dlg);
    return QTest::qWaitForWindowActive(&dlg);
}

void TypeIntoList(CVessaDlg& dlg, int id, const std::string& text)
{
    QLineEdit* field = dlg.List(id)->lineEdit();
    QTest::mouseClick(field, Qt::LeftButton);
    // Ctrl+A selects the field's text, so the typed keys replace it.
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(field, QString::fromStdString(text));
    QTest::keyClick(field, Qt::Key_Tab);
}
