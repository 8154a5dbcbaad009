#include <QApplication>
#include <QIcon>

#include <clocale>

#include "app/CVessaApp.h"
#include "app/CommandLine.h"
#include "platform/Version.h"

int main(int argc, char* argv[])
{
    QCoreApplication::setApplicationName("pelagrix");
    QCoreApplication::setApplicationVersion(kPelagrixVersion);
    if (WantsConsoleOnly(argc, argv)) {
        // Answered without opening a display.
        QCoreApplication app(argc, argv);
        return RunConsoleOptions(app);
    }
    QApplication app(argc, argv);
    CheckWindowOptions(app);
    // The installed desktop entry and icon name the window.
    QGuiApplication::setDesktopFileName("com.halvorn.pelagrix");
    QApplication::setWindowIcon(QIcon::fromTheme("com.halvorn.pelagrix"));
    // Qt takes the operator's locale; numbers in commands, logs and readouts
    // always use a full stop.
    std::setlocale(LC_NUMERIC, "C");
    CVessaApp theApp;
    return theApp.InitInstance() ? app.exec() : 0;
}
