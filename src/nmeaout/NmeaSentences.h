#pragma once
// The NMEA 0183 sentences sent to chart plotters after each ping: depth
// (DBT, DPT), water temperature (MTW) and attitude (XDR), each a complete
// sentence with checksum and CR LF. Plain functions without Qt.

#include <string>
#include <string_view>
#include <vector>

#include "intake/DeviceParams.h"

inline constexpr const char* kDefaultTalker = "SD";

// "$ttDBT,<feet>,f,<metres>,M,<fathoms>,F*hh\r\n"
std::string DbtSentence(std::string_view talker, double depthM);
// "$ttDPT,<metres>,<offset metres>*hh\r\n"
std::string DptSentence(std::string_view talker, double depthM, double offsetM);
// "$ttMTW,<celsius>,C*hh\r\n"
std::string MtwSentence(std::string_view talker, double celsius);
// "$ttXDR,A,<pitch>,D,PTCH,A,<roll>,D,ROLL*hh\r\n"
std::string XdrAttitudeSentence(std::string_view talker, double pitchDeg, double rollDeg);

// A depth the plotter may be given: finite and above zero. An instrument
// that found no bottom reports 0, which must not reach a chart as a depth.
bool ValidDepthMm(float altitudeMm);

// The sentences for the ping just completed, from the parameter record:
// DBT and DPT from the altitude and offset, MTW when a temperature was
// reported (not 0), XDR when attitude is present (pitch, roll or vertical
// position not 0). Empty when the ping has no valid depth.
std::vector<std::string> PingSentences(const DeviceParamsRecord& params, std::string_view talker);

// The talker id as sent: two letters, upper case; empty when `text` is not
// two letters (blanks around it are ignored).
std::string NormalisedTalker(std::string_view text);

#include "nmeaout/GpsForwarding.h"  // ForwardableSentence
