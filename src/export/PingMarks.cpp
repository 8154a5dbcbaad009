/*
 * Indexes the event marks by ping number at construction and records the position of each marked
 * ping as pings pass through Ping. Points then lists each mark with its own coordinates, or with
 * its ping's recorded position.
 */
#include "export/PingMarks.h"

#include <utility>

PingMarks::PingMarks(std::vector<EventMark> marks) : m_Marks(std::move(marks))
{
    for (const EventMark& mark : m_Marks)
        m_ByPing[mark.ping].push_back(&mark);
}

std::span<const EventMark* const> PingMarks::Of(int32_t ping) const
{
    const auto found = m_ByPing.find(ping);
    if (found == m_ByPing.end())
        return {};
    return found->second;
}

void PingMarks::Ping(const ExportPing& ping)
{
    if (!ping.position || m_ByPing.empty())
        return;
    const int32_t number = ping.params->Ping;
    // emplace leaves an existing entry alone, so the first positioned ping of a number keeps the
    // place.
    if (m_ByPing.count(number))
        m_PingPlace.emplace(number, *ping.position);
}

std::vector<MarkPoint> PingMarks::Points() const
{
    std::vector<MarkPoint> points;
    for (const EventMark& mark : m_Marks) {
        if (mark.latitude && mark.longitude) {
            points.push_back({&mark, *mark.latitude, *mark.longitude});
        } else if (const auto placed = m_PingPlace.find(mark.ping); placed != m_PingPlace.end()) {
            points.push_back({&mark, placed->second.latitude, placed->second.longitude});
        }
    }
    return points;
}
