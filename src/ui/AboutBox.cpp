#include "ui/AboutBox.h"

#include <QApplication>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QStyle>

#include "platform/DialogPlacement.h"
#include "platform/Version.h"

namespace {

// The keys of the main window, one per line.
constexpr const char* kKeyList =
    "Keys:\n"
    "F1  this box,  F2  event mark\n"
    "Space, Right  pause, step a playback\n"
    "Home, Page Up/Down  jump in a playback\n"
    "Wheel, drag, Left, Right  look back\n"
    "End  back to live\n"
    "Escape  exit (asks first while connected,\n"
    "        recording or playing)";
constexpr int kKeyListHeight = 80;

}  // namespace

AboutBox::AboutBox(QWidget* parent) : QDialog(parent)
{
    setWindowTitle("About Pelagrix Control Program");
    // The box as it always was, with the list of keys below it.
    const PixelRect size = DialogRectToPixels(0, 0, 203, 70 + kKeyListHeight);
    setFixedSize(size.width, size.height);

    auto* icon = new QLabel(this);
    // The program's own icon where it is installed; the style's computer
    // icon when the program runs from its build folder.
    const QIcon programIcon = QApplication::windowIcon();
    icon->setPixmap((programIcon.isNull()
                         ? QApplication::style()->standardIcon(QStyle::SP_ComputerIcon)
                         : programIcon)
                        .pixmap(30, 30));
    PlaceInDialogUnits(icon, 14, 14, 20, 20);
    auto* name = new QLabel(QStringLiteral("Pelagrix  Version %1").arg(QLatin1String(kPelagrixVersion)), this);
    PlaceInDialogUnits(name, 42, 14, 154, 8);
    auto* what = new QLabel("Echosounder and  Precision Altimeter", this);
    PlaceInDialogUnits(what, 41, 23, 154, 8);
    auto* ok = new QPushButton("OK", this);
    ok->setDefault(true);
    PlaceInDialogUnits(ok, 146, 49, 50, 14);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);

    auto* keys = new QLabel(QString::fromLatin1(kKeyList), this);
    keys->setObjectName(QStringLiteral("keyList"));
    keys->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    PlaceInDialogUnits(keys, 14, 70, 182, kKeyListHeight - 4);
}
