/*
 * Keeps the paths of outputs being written in a fixed array of atomic pointers, so a signal
 * handler can read them without locks. Registration claims an empty slot and unregistration
 * releases the matching one, each by compare-exchange. On one of the chosen signals, the handler
 * unlinks every path still registered and then ends the process by that signal.
 */
#include "export/TemporaryOutputs.h"

#include <atomic>
#include <csignal>

#include <unistd.h>

namespace {

constexpr int kSlots = 256;
// Lock-free slots, read by the signal handler.
std::atomic<const char*> g_Temporary[kSlots];
static_assert(std::atomic<const char*>::is_always_lock_free);

extern "C" void RemoveTemporaryOutputsAndEnd(int signal)
{
    for (std::atomic<const char*>& slot : g_Temporary) {
        if (const char* path = slot.load(std::memory_order_acquire))
            ::unlink(path);
    }
    // Restoring the default action before raising makes the re-raised signal end the process
    // instead of re-entering this handler.
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

}  // namespace

void RegisterTemporaryOutput(const char* path)
{
    for (std::atomic<const char*>& slot : g_Temporary) {
        const char* empty = nullptr;
        // A slot is claimed only while it holds null; once all slots are taken, the path is
        // silently left unregistered.
        if (slot.compare_exchange_strong(empty, path, std::memory_order_acq_rel))
            return;
    }
}

void UnregisterTemporaryOutput(const char* path)
{
    for (std::atomic<const char*>& slot : g_Temporary) {
        const char* expected = path;
        if (slot.compare_exchange_strong(expected, nullptr, std::memory_order_acq_rel))
            return;
    }
}

void RemoveTemporaryOutputsOnSignals()
{
    for (int signal : {SIGINT, SIGTERM, SIGHUP, SIGXFSZ}) {
        struct sigaction now {};
        if (::sigaction(signal, nullptr, &now) != 0 || now.sa_handler == SIG_IGN)
            continue;
        struct sigaction removing {};
        removing.sa_handler = RemoveTemporaryOutputsAndEnd;
        sigemptyset(&removing.sa_mask);
        ::sigaction(signal, &removing, nullptr);
    }
}
