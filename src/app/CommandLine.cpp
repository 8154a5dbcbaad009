/*
 * Decides before any window exists whether the command line only prints, then parses it with one
 * shared option description, so both paths accept and reject the same options: RunConsoleOptions
 * under a window-less application, CheckWindowOptions for the window program.
 */
#include "app/CommandLine.h"

#include <QCommandLineParser>
#include <QCoreApplication>

#include <cstdio>
#include <cstring>

#include "ports/ListPorts.h"

namespace {

const QCommandLineOption kListPorts(
    QStringLiteral("list-ports"),
    QStringLiteral("Print the serial ports COM1 to COM32 (device path, present, access, name) "
                   "and exit."));

void Describe(QCommandLineParser& parser)
{
    parser.setApplicationDescription(
        QStringLiteral("Control program for the Pelagrix echosounder and altimeter."));
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addOption(kListPorts);
}

}  // namespace

bool WantsConsoleOnly(int argc, char** argv)
{
    // Matches whole arguments only; any other spelling goes on to the window program's parser.
    for (int i = 1; i < argc; ++i) {
        for (const char* option : {"--list-ports", "--help", "-h", "-?", "--help-all", "--version", "-v"})
            if (std::strcmp(argv[i], option) == 0)
                return true;
    }
    return false;
}

int RunConsoleOptions(QCoreApplication& app)
{
    QCommandLineParser parser;
    Describe(parser);
    parser.process(app);  // --help prints and ends here; so does an unknown option
    // Reached only when processing returned: help and version end inside process, so the port list
    // is the one option left to act on.
    if (parser.isSet(kListPorts))
        return PrintPortList(stdout);
    return 0;
}

void CheckWindowOptions(QCoreApplication& app)
{
    QCommandLineParser parser;
    Describe(parser);
    parser.process(app);
}
