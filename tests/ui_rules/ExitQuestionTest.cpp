// The question asked before leaving: what the exit would end, named, and
// nothing asked when it would end nothing.

#include <gtest/gtest.h>

#include "ui/ExitQuestion.h"

TEST(ExitQuestion, NamesWhatTheExitEnds)
{
    struct Case {
        const char* what;
        ExitSituation situation;
        const char* question;
    };
    const Case cases[] = {
        {"idle", {}, ""},
        {"recording while connected",
         {true, "LOG_20261215_101500_1234.log", true, "/dev/ttyUSB0", false, ""},
         "Recording to LOG_20261215_101500_1234.log. Stop and exit?"},
        {"connected without a log", {false, "", true, "/dev/ttyUSB0", false, ""},
         "Connected to /dev/ttyUSB0. Disconnect and exit?"},
        {"playing", {false, "", false, "", true, "survey.log"}, "Playing survey.log. Stop and exit?"},
        // The names of an earlier session do not make a question.
        {"idle after a session", {false, "old.log", false, "/dev/ttyUSB0", false, "played.log"}, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ExitQuestionText(c.situation), c.question) << c.what;
}
