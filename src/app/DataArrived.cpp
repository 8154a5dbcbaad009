// The data-arrived notification on the UI thread: the session takes what
// both channels brought; bytes it turned away come again with a fresh
// notification.

#include <QCoreApplication>

#include "app/CVessaDlg.h"
#include "platform/DataArrivedEvent.h"

void CVessaDlg::OnDataArrived(int /*portId*/)
{
    if (m_Session.TakeArrivedBytes())
        QCoreApplication::postEvent(this, new DataArrivedEvent(0));
}
