#pragma once
// The owner of a C stream: closes it when it goes, and nowhere else. Code
// that must see the close's result (the data log's sync and error report)
// takes the stream out with release() and closes it itself.

#include <cstdio>
#include <memory>

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using FileHandle = std::unique_ptr<std::FILE, FileCloser>;
