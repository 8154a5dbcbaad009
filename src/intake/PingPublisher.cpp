/*
 * Hands each ping-stream event to every registered listener, in the order they were added, through
 * Each. Each counts in m_Telling how deeply events are nested, because the processor's waits can
 * run a new event inside one still being told. While that count is above zero, Remove leaves a
 * null place rather than shrinking the vector, and the outermost Each sweeps those places out.
 */
#include "intake/PingPublisher.h"

#include <algorithm>

void PingPublisher::Add(PingListener& listener)
{
    // Adding a listener that is already registered changes nothing, so it is still told each event
    // once.
    if (std::find(m_Listeners.begin(), m_Listeners.end(), &listener) == m_Listeners.end())
        m_Listeners.push_back(&listener);
}

// While listeners are being told (events run nested inside the processor's
// waits) a removed one only leaves an empty place, taken out when the
// outermost event has been told.
void PingPublisher::Remove(PingListener& listener)
{
    const auto at = std::find(m_Listeners.begin(), m_Listeners.end(), &listener);
    if (at == m_Listeners.end())
        return;
    // Erasing now would shift the places that an enclosing Each loop is still walking by index.
    if (m_Telling > 0)
        *at = nullptr;
    else
        m_Listeners.erase(at);
}

// By index: a listener may add or remove one while it is being told.
template <typename Call>
void PingPublisher::Each(Call call)
{
    ++m_Telling;
    // The size is read on every pass, so a listener added during this telling hears the same
    // event, and a null place left by Remove is skipped.
    for (size_t i = 0; i < m_Listeners.size(); ++i)
        if (PingListener* listener = m_Listeners[i])
            call(*listener);
    // Only the outermost telling erases the null places, so the indices of any enclosing loop stay
    // valid.
    if (--m_Telling == 0)
        std::erase(m_Listeners, nullptr);
}

void PingPublisher::LinesArriving()
{
    Each([](PingListener& l) { l.LinesArriving(); });
}

void PingPublisher::LinesTaken()
{
    Each([](PingListener& l) { l.LinesTaken(); });
}

void PingPublisher::GpsSentence(const char* line)
{
    Each([&](PingListener& l) { l.GpsSentence(line); });
}

void PingPublisher::InstrumentReply(std::string_view line)
{
    Each([&](PingListener& l) { l.InstrumentReply(line); });
}

void PingPublisher::PingProgressStart()
{
    Each([](PingListener& l) { l.PingProgressStart(); });
}

void PingPublisher::PingProgressStep()
{
    Each([](PingListener& l) { l.PingProgressStep(); });
}

void PingPublisher::PingProgressEnd()
{
    Each([](PingListener& l) { l.PingProgressEnd(); });
}

void PingPublisher::DeviceLabel(const std::string& text)
{
    Each([&](PingListener& l) { l.DeviceLabel(text); });
}

void PingPublisher::TvgModeLabel(const std::string& text)
{
    Each([&](PingListener& l) { l.TvgModeLabel(text); });
}

void PingPublisher::HeaderReread()
{
    Each([](PingListener& l) { l.HeaderReread(); });
}

void PingPublisher::PingHeaderRead()
{
    Each([](PingListener& l) { l.PingHeaderRead(); });
}

void PingPublisher::SensorsUpdated()
{
    Each([](PingListener& l) { l.SensorsUpdated(); });
}

void PingPublisher::PingStored(int32_t counter, int32_t pingNumber)
{
    Each([&](PingListener& l) { l.PingStored(counter, pingNumber); });
}

void PingPublisher::PingCompleted(const CompletedPing& ping)
{
    Each([&](PingListener& l) { l.PingCompleted(ping); });
}

void PingPublisher::Redraw()
{
    Each([](PingListener& l) { l.Redraw(); });
}

void PingPublisher::RedrawSoon()
{
    Each([](PingListener& l) { l.RedrawSoon(); });
}
