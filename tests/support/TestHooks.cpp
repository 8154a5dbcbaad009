/*
 * Holds the two test-main hooks in function-local statics that exist from their first call, and
 * adds polling and counting helpers; running an empty hook does nothing.
 */
#include "support/TestHooks.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>

namespace {
std::function<void()>& BetweenTests()
{
    static std::function<void()> hook;
    return hook;
}
std::function<void()>& AfterAll()
{
    static std::function<void()> hook;
    return hook;
}
}  // namespace

void SetBetweenTestsHook(std::function<void()> hook) { BetweenTests() = std::move(hook); }
void SetAfterAllTestsHook(std::function<void()> hook) { AfterAll() = std::move(hook); }

void RunBetweenTestsHook()
{
    if (BetweenTests())
        BetweenTests()();
}

void RunAfterAllTestsHook()
{
    if (AfterAll())
        AfterAll()();
}

bool WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout)
{
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (!condition()) {
        // At the deadline the condition is asked once more, so a change made by the last event
        // pass still counts.
        if (std::chrono::steady_clock::now() >= end)
            return condition();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(1);
    }
    return true;
}

size_t CountOf(const std::string& haystack, const std::string& needle)
{
    size_t count = 0;
    // Counts without overlap: "aaaa" holds "aa" twice.
    for (size_t pos = haystack.find(needle); pos != std::string::npos;
         pos = haystack.find(needle, pos + needle.size()))
        ++count;
    return count;
}
