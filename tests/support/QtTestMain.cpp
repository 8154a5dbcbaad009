// GoogleTest main for every test binary: one QApplication for the whole run,
// under the organisation and application names the program uses.

#include <QApplication>

#include <clocale>

#include <gtest/gtest.h>

#include "support/TestHooks.h"
#include "platform/ProgramNames.h"

namespace {

// Every test starts from the idle window, whatever the one before left.
class ResetBetweenTests : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override { RunBetweenTestsHook(); }
};

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    QCoreApplication::setOrganizationName(kSettingsOrganisation);
    QCoreApplication::setApplicationName(kSettingsApplication);
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new ResetBetweenTests);
    const int result = RUN_ALL_TESTS();
    RunAfterAllTestsHook();
    return result;
}
