#pragma once
// Pings that arrive together (the backlog the instrument held before the
// program read it) are recorded with one time stamp each, the same for all
// of them. Each is a ping of its own with a time of its own: the pings of
// such a run are spread evenly in their order between the run's stamp and
// the next ping's, no wider apart than the log's usual ping interval.

#include <vector>

struct StampedPing {
    double t;     // UTC seconds since 1970; NaN without a time
    bool shared;  // recorded with the stamp of the ping before it
};

// Gives each shared ping its time in its run; the log's pings in their order.
void SpreadSharedStamps(std::vector<StampedPing>& pings);
