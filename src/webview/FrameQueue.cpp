/*
 * Holds one client's outgoing frames, oldest first. When the queue is full, Push makes room before
 * appending, and Pop takes from the front.
 */
#include "webview/FrameQueue.h"

#include <algorithm>
#include <utility>

void FrameQueue::Push(QueuedFrame frame)
{
    if (m_Frames.size() >= m_Capacity) {
        // find_if finds the oldest waiting ping. Every eviction below counts as one drop,
        // including the case where the new ping is refused.
        const auto ping = std::find_if(m_Frames.begin(), m_Frames.end(),
                                       [](const QueuedFrame& f) { return f.binary; });
        ++m_Dropped;
        if (ping != m_Frames.end())
            m_Frames.erase(ping);
        else if (frame.binary)
            return;  // a full queue of other messages keeps them over a ping
        else
            m_Frames.pop_front();
    }
    m_Frames.push_back(std::move(frame));
}

QueuedFrame FrameQueue::Pop()
{
    QueuedFrame frame = std::move(m_Frames.front());
    m_Frames.pop_front();
    return frame;
}
