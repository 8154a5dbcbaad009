#include <QApplication>

#include <clocale>

#include "app/CVessaApp.h"
#include "app/CommandLine.h"

int main(int argc, char* argv[])
{
    if (WantsConsoleOnly(argc, argv)) {
        QCoreApplication app(argc, argv);
        return RunConsoleOptions(app);
    }
    QApplication app(argc, argv);
    CheckWindowOptions(app);
    // Qt takes the operator's locale; numbers in commands, logs and readouts
    // always use a full stop.
    std::setlocale(LC_NUMERIC, "C");
    CVessaApp theApp;
    return theApp.InitInstance() ? app.exec() : 0;
}
