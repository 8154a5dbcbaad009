// Saves a PNG of the whole X screen: pelagrix-screenshot <file.png>.
// Used by the run script to show what the program looks like on a machine
// without a display (under Xvfb).

#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>

#include <cstdio>
#include <cstring>

#include "platform/Version.h"

namespace {

constexpr const char kUsage[] =
    "usage: pelagrix-screenshot <file.png>\n"
    "Saves the whole screen of the current X display as a PNG file.\n"
    "  --help      show this help and exit\n"
    "  --version   show the version and exit\n";

}  // namespace

int main(int argc, char* argv[])
{
    // Answered before the display is opened.
    if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
        std::printf("pelagrix-screenshot %s\n", kPelagrixVersion);
        return 0;
    }
    QGuiApplication app(argc, argv);
    if (argc != 2 || argv[1][0] == '-') {
        std::fputs(kUsage, stderr);
        return 2;
    }
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) {
        std::fprintf(stderr, "pelagrix-screenshot: no screen\n");
        return 1;
    }
    const QPixmap shot = screen->grabWindow(0);
    if (shot.isNull() || !shot.save(QString::fromLocal8Bit(argv[1]), "PNG")) {
        std::fprintf(stderr, "pelagrix-screenshot: cannot save %s\n", argv[1]);
        return 1;
    }
    return 0;
}
