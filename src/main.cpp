#include <QApplication>
#include <QCommandLineParser>
#include <QIcon>

#include <clocale>
#include <cstring>

#include "app/CVessaApp.h"
#include "platform/Version.h"

namespace {

// --help and --version end the program here; unknown options end it with a
// message.
void ProcessCommandLine(const QCoreApplication& app)
{
    QCommandLineParser parser;
    parser.setApplicationDescription("Control program for the Pelagrix echosounder and altimeter.");
    parser.addHelpOption();
    parser.addVersionOption();
    parser.process(app);
}

bool AsksForHelpOrVersion(int argc, char* argv[])
{
    for (int i = 1; i < argc; ++i) {
        for (const char* option : {"-h", "--help", "-?", "--help-all", "-v", "--version"}) {
            if (std::strcmp(argv[i], option) == 0)
                return true;
        }
    }
    return false;
}

}  // namespace

int main(int argc, char* argv[])
{
    QCoreApplication::setApplicationName("pelagrix");
    QCoreApplication::setApplicationVersion(kPelagrixVersion);
    if (AsksForHelpOrVersion(argc, argv)) {
        // Answered without opening a display.
        QCoreApplication app(argc, argv);
        ProcessCommandLine(app);
    }
    QApplication app(argc, argv);
    ProcessCommandLine(app);
    // The installed desktop entry and icon name the window.
    QGuiApplication::setDesktopFileName("com.halvorn.Pelagrix");
    QApplication::setWindowIcon(QIcon::fromTheme("com.halvorn.Pelagrix"));
    // Qt takes the operator's locale; numbers in commands, logs and readouts
    // always use a full stop.
    std::setlocale(LC_NUMERIC, "C");
    CVessaApp theApp;
    return theApp.InitInstance() ? app.exec() : 0;
}
