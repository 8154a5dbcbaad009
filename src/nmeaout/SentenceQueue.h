#pragma once
// The bounded queue of sentences waiting for one TCP client: at most a byte
// limit is held; when a new sentence does not fit, the oldest whole
// sentences are dropped first, so a slow reader gets the newest data and
// never a sentence cut in two. Plain C++ without Qt.

#include <cstddef>
#include <deque>
#include <string>

class SentenceQueue {
public:
    explicit SentenceQueue(size_t limitBytes) : m_limit(limitBytes) {}

    // Appends `sentence`, dropping the oldest ones to stay within the limit;
    // returns how many were dropped. A sentence longer than the limit is
    // itself dropped (counted).
    size_t Push(std::string sentence);

    bool Empty() const { return m_sentences.empty(); }
    size_t Bytes() const { return m_bytes; }
    size_t Size() const { return m_sentences.size(); }
    const std::string& Front() const { return m_sentences.front(); }
    void Pop();

private:
    size_t m_limit;
    size_t m_bytes = 0;
    std::deque<std::string> m_sentences;
};
