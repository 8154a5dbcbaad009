/*
 * Keeps m_bytes equal to the summed sizes of the queued sentences. Push evicts from the front
 * until the new sentence fits, and Pop subtracts the size of what it removes.
 */
#include "nmeaout/SentenceQueue.h"

size_t SentenceQueue::Push(std::string sentence)
{
    if (sentence.size() > m_limit)
        return 1;
    size_t dropped = 0;
    while (m_bytes + sentence.size() > m_limit) {
        Pop();
        ++dropped;
    }
    m_bytes += sentence.size();
    m_sentences.push_back(std::move(sentence));
    return dropped;
}

void SentenceQueue::Pop()
{
    m_bytes -= m_sentences.front().size();
    m_sentences.pop_front();
}
