#pragma once
// Text written by the exporter's table and track writers: they append to
// Buffer() and call FlushIfLarge() now and then; where the text goes (a
// file, or memory in a test) is the subclass's business.

#include <cstddef>
#include <string>

class TextOutput {
public:
    virtual ~TextOutput() = default;

    std::string& Buffer() { return m_Buffer; }
    void FlushIfLarge()
    {
        if (m_Buffer.size() >= kFlushBytes)
            Flush();
    }
    // Hands the buffered text on and empties the buffer.
    virtual void Flush() = 0;

protected:
    static constexpr size_t kFlushBytes = 1 << 20;
    std::string m_Buffer;
};
