#pragma once
// The owner of a C stream: closes it when it goes, and nowhere else. Code
// that must see the close's result (the data log's sync and error report)
// takes the stream out with release() and closes it itself.

#include <cstdio>
#include <memory>

#include <unistd.h>

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using FileHandle = std::unique_ptr<std::FILE, FileCloser>;

// An open file descriptor, closed on every way out.
struct Descriptor {
    int fd = -1;
    explicit Descriptor(int opened) : fd(opened) {}
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor()
    {
        if (fd >= 0)
            ::close(fd);
    }
};
