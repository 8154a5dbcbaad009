#pragma once
// The echogram's context menu as the operator uses it: a right click on the
// echogram, then an entry picked by its underlined key.

#include <Qt>

class CVessaDlg;

// Opens the menu and presses `key` in it; true when the menu was shown.
bool PickFromEchogramMenu(CVessaDlg& dlg, Qt::Key key);
