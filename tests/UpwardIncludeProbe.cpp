// Checked by the include check as if it were a file of intake/: it includes
// the window, which intake/ may not use, so the check must fail on it.

#include "app/CVessaDlg.h"
