#pragma once
// A survey scene: a boat running lawnmower lines over a known sea floor,
// and the data log the program would record of it (pings whose altitude
// follows the floor under the boat's GPS position, GGA and RMC fixes once a
// second, record time stamps). Used for the depth-map survey's tests, its
// benchmark and the README's picture.

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace sim {

// Positions in metres east and north of an origin, on a sphere: exact
// inverses of each other, accurate to centimetres over a few kilometres.
struct LocalFrame {
    double originLat = 60.3913;
    double originLon = 5.3221;

    void ToGeo(double east, double north, double& lat, double& lon) const;
    void FromGeo(double lat, double lon, double& east, double& north) const;
};

// Depth in metres (positive down) at a point, metres east and north.
using SeaFloor = std::function<double(double east, double north)>;

// The scene of the README's picture: a floor sloping from 6 m in the west to
// 18 m in the east, a shoal rising to about 2.5 m and a dredged channel
// 4 m deeper than its banks running from south-west to north-east.
double HarbourFloor(double east, double north);

// Lines of `length` metres heading east, then west, `spacing` metres apart
// northwards from (east0, north0); the boat turns on a straight leg.
struct LinePlan {
    double east0 = 0;
    double north0 = 0;
    double length = 400;
    double spacing = 8;
    int lines = 38;
    double speed = 2.0;  // m/s
    // Lines heading north, then south, `spacing` metres apart eastwards: a
    // cross line over east-west lines.
    bool northward = false;
    // Metres of the whole path.
    double PathLength() const;
    // Where the boat is after `metres` along its path.
    void At(double metres, double& east, double& north) const;
};

struct SurveyLogSetup {
    LocalFrame frame;
    LinePlan plan;
    SeaFloor floor = HarbourFloor;
    double startUtc = 1797163200.0;  // seconds since 1970 (2026-12-13 12:00 UTC)
    double localOffset = 3600.0;     // local time minus UTC, seconds
    double pingInterval = 0.2;
    double draft = 0.0;              // the altitude is the floor's depth minus this
    double noise = 0.0;              // standard deviation of the altitude, metres
    uint64_t seed = 1;
    // Pings (by index from 0) whose altitude is off by the given metres.
    std::vector<std::pair<int64_t, double>> spikes;
    // Times (seconds from the start) in which the GPS sends nothing.
    std::vector<std::pair<double, double>> gpsGaps;
    // The water, when set: its level above chart datum at a second from the
    // start (the floor's depths are then below chart datum), its true sound
    // speed and the one the instrument assumes (written as "#SoundSpeed"
    // when above 0; 1500 m/s is assumed otherwise). The altitude is the
    // depth below the transducer as the instrument measures it with its speed.
    std::function<double(double seconds)> waterLevel;
    double soundSpeed = 1500.0;
    int instrumentSoundSpeed = 0;
    double bias = 0.0;  // metres added to every altitude
    // Pings with altitude 0 (no bottom found), by index.
    std::vector<int64_t> noBottom;
    // Seconds of the path to leave out at the start and at the end:
    // several logs of one survey each take a share of the lines.
    double fromSecond = 0;
    double toSecond = -1;  // negative: to the end of the path
};

// The log's bytes.
std::string SurveyLogText(const SurveyLogSetup& setup);

}  // namespace sim
