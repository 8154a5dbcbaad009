/*
 * Joins the command interpreter, the ping scene, the GPS track and a fault random stream around
 * one parameter set and one instrument clock. Receive passes line bytes to the interpreter.
 * NextPing numbers the ping, builds its frame from the current parameters and clock, and wraps it
 * in the faults its number selects.
 */
#include "Instrument.h"

#include "PingFormatter.h"

namespace sim {

// Faults draw from their own Random object, seeded from the run seed, apart from the scene and the
// GPS track.
Instrument::Instrument(const SimOptions& o, uint64_t seed, double epoch)
    : m_scene(seed),
      m_gps(seed),
      m_faults(MixSeed(seed, 0xFA17)),
      m_epoch(epoch),
      m_garbageEvery(o.garbageEvery),
      m_overlongEvery(o.overlongEvery),
      m_truncateEvery(o.truncateEvery),
      m_hangupAfter(o.hangupAfter)
{
    m_params.deviceId = o.deviceId;
    m_params.interval_s = o.interval_s;
    m_params.outputMode = o.outputMode;
    m_params.range_mm = o.range_mm;
}

std::string Instrument::Receive(std::string_view bytes) { return m_commands.Feed(bytes); }

std::string Instrument::NextPing(bool deliver)
{
    // Ping numbers start at 1, so with --garbage 3 the 3rd, 6th, 9th and later pings get noise
    // first.
    const uint64_t k = ++m_pings;
    const PingFrame frame = BuildFrame(m_scene, m_params, k, m_elapsed, m_epoch);
    // The clock advances even for an undelivered ping, so later pings keep their times.
    m_elapsed += m_params.interval_s;
    if (!deliver)
        return {};

    std::string out;
    if (Every(m_garbageEvery, k))
        out += GarbageBurst(m_faults);
    if (Every(m_overlongEvery, k))
        out += OverlongLine(m_faults, m_faults.Between(1200, 4000));
    if (Every(m_truncateEvery, k)) {
        if (IsEchosounderMode(m_params.outputMode)) {
            out += FormatEchosounderPing(frame, static_cast<int>(frame.samples.size() / 2));
        } else {
            // An altimeter line cut in the middle, without its terminator.
            const std::string line = FormatPing(frame);
            // If the line has no CR, npos / 2 is past its end and the whole line is kept.
            out += line.substr(0, line.find('\r') / 2);
        }
    } else {
        out += FormatPing(frame);
    }
    return out;
}

void Instrument::ClockRunsTo(double seconds)
{
    if (seconds > m_elapsed)
        m_elapsed = seconds;
}

std::string Instrument::NextGpsSecond()
{
    // Each call gives the next whole second after the epoch, separate from the ping clock.
    return m_gps.NextSecond(m_epoch + static_cast<double>(m_gpsSeconds++));
}

}  // namespace sim
