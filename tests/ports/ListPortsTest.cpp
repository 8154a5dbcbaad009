// The program's command line: --list-ports prints the table of this machine
// with the settings' mapping, --help lists the options, unknown options stop.

#include <QDir>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "support/Pty.h"
#include "support/TextLines.h"

namespace {

// exitCode stays -1 when the program does not finish within 20 seconds, and becomes -2 when it
// does not exit normally.
struct ProgramRun {
    int exitCode = -1;
    std::string out, err;
};

ProgramRun RunProgram(const QStringList& arguments, const QString& configHome)
{
    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Points the settings lookup at the temporary folder, so the Halvorn/Vessa.ini written by each
    // test is the one the program reads.
    env.insert("XDG_CONFIG_HOME", configHome);
    // The printing options need no display at all.
    env.remove("DISPLAY");
    env.remove("WAYLAND_DISPLAY");
    env.remove("QT_QPA_PLATFORM");
    program.setProcessEnvironment(env);
    // The program under test is the built binary in the folder named by PELAGRIX_BUILD_DIR.
    program.start(qEnvironmentVariable("PELAGRIX_BUILD_DIR") + "/pelagrix", arguments);
    ProgramRun run;
    if (!program.waitForFinished(20000))
        return run;
    run.exitCode = program.exitStatus() == QProcess::NormalExit ? program.exitCode() : -2;
    run.out = program.readAllStandardOutput().toStdString();
    run.err = program.readAllStandardError().toStdString();
    return run;
}

}  // namespace

TEST(CommandLine, ListPortsShowsAMappedPtyAsPresent)
{
    QTemporaryDir config;
    PtyPair pty;
    ASSERT_TRUE(OpenPty(pty, false));
    {
        // The settings are written when store goes out of scope at the closing brace, before the
        // program is started.
        QSettings store(config.path() + "/Halvorn/Vessa.ini", QSettings::IniFormat);
        store.setValue("Ports/COM3", QString::fromStdString(pty.slavePath));
    }
    const ProgramRun run = RunProgram({"--list-ports"}, config.path());
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::vector<std::string> lines = SplitLines(run.out);
    // One header line plus one row per port. Row n is COMn, which is why COM3 is lines[3] and
    // COM32 is lines[32].
    ASSERT_EQ(lines.size(), 33u) << run.out;
    EXPECT_TRUE(lines[0].starts_with("PORT   PATH")) << lines[0];
    EXPECT_TRUE(lines[3].starts_with("COM3   " + pty.slavePath + " ")) << lines[3];
    EXPECT_NE(lines[3].find(" yes "), std::string::npos) << lines[3];
    EXPECT_TRUE(lines[1].starts_with("COM1   /dev/ttyUSB0 ")) << lines[1];
    EXPECT_TRUE(lines[32].starts_with("COM32  /dev/ttyS15 ")) << lines[32];
    ClosePty(pty);

    // Same settings, but the pty is now closed, so the mapped COM3 path must be listed as absent.
    const ProgramRun gone = RunProgram({"--list-ports"}, config.path());
    const std::vector<std::string> after = SplitLines(gone.out);
    ASSERT_EQ(after.size(), 33u);
    EXPECT_NE(after[3].find(" no "), std::string::npos) << "a closed pty is absent: " << after[3];
}

TEST(CommandLine, ListPortsEscapesPathsAndNamesWhatIsNoDevice)
{
    QTemporaryDir config;
    // The folder name holds a newline and an ESC sequence. In the listing, these must appear only
    // as the escapes "\n" and "\x1b", and no raw ESC may reach the output.
    const QString folder = config.path() + "/odd\n\x1b[31mname";
    ASSERT_TRUE(QDir().mkpath(folder));
    {
        QSettings store(config.path() + "/Halvorn/Vessa.ini", QSettings::IniFormat);
        store.setValue("Ports/COM3", folder);
        // COM4 is mapped to the settings file itself, a plain file. Like the folder on COM3, it
        // must be reported as absent and as not a serial device.
        store.setValue("Ports/COM4", config.path() + "/Halvorn/Vessa.ini");
    }
    const ProgramRun run = RunProgram({"--list-ports"}, config.path());
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::vector<std::string> lines = SplitLines(run.out);
    ASSERT_EQ(lines.size(), 33u) << run.out;
    EXPECT_EQ(run.out.find('\x1b'), std::string::npos) << run.out;
    EXPECT_NE(lines[3].find("odd\\n\\x1b[31mname"), std::string::npos) << lines[3];
    for (size_t row : {3u, 4u}) {
        EXPECT_NE(lines[row].find(" no "), std::string::npos) << lines[row];
        EXPECT_NE(lines[row].find("not a serial device"), std::string::npos) << lines[row];
    }
}

TEST(CommandLine, HelpListsTheOptionsAndUnknownOptionsStop)
{
    QTemporaryDir config;
    const ProgramRun help = RunProgram({"--help"}, config.path());
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_NE(help.out.find("--list-ports"), std::string::npos) << help.out;
    EXPECT_NE(help.out.find("--help"), std::string::npos) << help.out;

    // The unknown option must fail the run, be named on stderr, and leave stdout empty even though
    // --list-ports is also given. So the options are checked before anything is listed.
    const ProgramRun unknown = RunProgram({"--list-ports", "--no-such-option"}, config.path());
    EXPECT_NE(unknown.exitCode, 0);
    EXPECT_NE(unknown.err.find("no-such-option"), std::string::npos) << unknown.err;
    EXPECT_TRUE(unknown.out.empty()) << unknown.out;
}
