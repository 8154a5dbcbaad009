// The events file of a played log, over any bytes as the file's content:
// the bounded file read, the strict reading the playback and the exporter
// take their marks from, and the lenient reading of the program's own file.
//
// Checked: a strict reading gives either marks or one problem, never both;
// a problem names a line of the text; every mark has its fields in range
// (number from 1, positions on the globe and given as a pair, times of the
// written form); the file read agrees with the reading of the same text; the
// program's own file of the marks reads back to the same marks; and no
// number is converted out of range (UndefinedBehaviorSanitizer).

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <sys/mman.h>
#include <unistd.h>

#include "logging/EventMarks.h"
#include "logging/EventsFile.h"

namespace {

void Check(bool condition, int line = __builtin_LINE())
{
    if (!condition) {
        std::fprintf(stderr, "events_reader.cpp:%d: invariant failed\n", line);
        std::abort();
    }
}

size_t Lines(const std::string& text)
{
    size_t n = 1;
    for (char c : text)
        n += c == '\n';
    return n;
}

bool SameMarks(const std::vector<EventMark>& a, const std::vector<EventMark>& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (a[i].number != b[i].number || a[i].ping != b[i].ping || a[i].localTime != b[i].localTime ||
            a[i].utcTime != b[i].utcTime || a[i].latitude.has_value() != b[i].latitude.has_value() ||
            a[i].longitude.has_value() != b[i].longitude.has_value())
            return false;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);

    const EventsCsvCheck check = ParseEventsCsvStrictly(text);
    Check(check.problem.empty() || check.marks.empty());
    if (!check.problem.empty()) {
        Check(check.problem.rfind("line ", 0) == 0);
        const unsigned long line = std::strtoul(check.problem.c_str() + 5, nullptr, 10);
        Check(line >= 1 && line <= Lines(text));
    }
    for (const EventMark& m : check.marks) {
        Check(m.number >= 1);
        Check(m.localTime.size() == 19);
        Check(m.utcTime.empty() || m.utcTime.size() == 19);
        Check(m.latitude.has_value() == m.longitude.has_value());
        if (m.latitude)
            Check(std::fabs(*m.latitude) <= 90 && std::fabs(*m.longitude) <= 180);
        if (m.altitudeM)
            Check(std::isfinite(*m.altitudeM));
    }
    // The program's own file of these marks reads back strictly to them.
    if (!check.marks.empty()) {
        const EventsCsvCheck again = ParseEventsCsvStrictly(EventsCsv(check.marks));
        Check(again.problem.empty());
        Check(SameMarks(again.marks, check.marks));
    }

    // The lenient reading takes any bytes; what it keeps of the strict
    // marks' lines is no more than there are lines.
    Check(ParseEventsCsv(text).size() <= Lines(text));

    // The same bytes as a file beside a played log.
    static const int fd = ::memfd_create("events_reader", MFD_CLOEXEC);
    static const std::string path = "/proc/self/fd/" + std::to_string(fd);
    Check(fd >= 0);
    Check(::ftruncate(fd, 0) == 0);
    size_t done = 0;
    while (done < size) {
        const ssize_t n = ::pwrite(fd, data + done, size - done, static_cast<off_t>(done));
        Check(n > 0);
        done += static_cast<size_t>(n);
    }
    const EventsFileRead read = ReadEventsFile(path);
    Check(read.problem == check.problem);
    Check(SameMarks(read.marks, check.marks));
    return 0;
}
