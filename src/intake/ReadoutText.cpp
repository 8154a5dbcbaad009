/*
 * Builds the sensor panel text from a device parameter record. SetReadoutLabels fills the lines
 * with bare labels. FormatReadoutLines resets every line to a lone LF and then fills only those
 * the output mode allows, and JoinReadoutLines concatenates them. SensorReadout keeps the lines
 * and the joined string as members, so Labels and Update rewrite them in place and return a
 * reference to the same string, which the next call overwrites.
 */
#include "intake/ReadoutText.h"

#include "intake/BottomRule.h"
#include "platform/FormatText.h"

namespace {

// Indexes the lines in panel order. The order must match kLabels, and there are as many
// enumerators as kReadoutLineCount.
enum Line { kPing, kAltitude, kTemperature, kPitch, kRoll, kVertical, kSamples, kSize, kPosition };

}  // namespace

void SetReadoutLabels(ReadoutLines& lines)
{
    // Labels are padded with blanks to line them up, since tabs are used only in the formatted
    // lines.
    static constexpr const char* kLabels[kReadoutLineCount] = {
        "Ping Number    \n",       "Altiude, m     \n",       "Temperature, C \n",
        "Pitch, degree  \n",       "Roll, degree   \n",       "Vertical Orientation \n",
        "Number of Samples    \n", "File Size, KBytes    \n", "DataFile Position\n"};
    for (int i = 0; i < kReadoutLineCount; ++i)
        lines[i].assign(kLabels[i]);
}

void FormatReadoutLines(const DeviceParamsRecord& p, const ReadoutCounters& counters,
                        ReadoutLines& lines)
{
    // Starting from a lone LF means any line the output mode skips below still takes up one panel
    // line.
    for (std::string& line : lines)
        line.assign("\n");

    FormatInto(lines[kPing], "Ping Number\t\t%-d\n", p.Ping);
    // The range, not the altitude, chooses the unit.
    if (!IsBottomDetected(p))
        FormatInto(lines[kAltitude], "Altiude, %s\t\t%s\n", p.Range_mm < 1000 ? "mm" : "m",
                   kNoBottomText);
    else if (p.Range_mm < 1000)
        FormatInto(lines[kAltitude], "Altiude, mm\t\t%-6.1f\n", static_cast<double>(p.Altitude_mm));
    else
        FormatInto(lines[kAltitude], "Altiude, m\t\t%-6.3f\n",
               static_cast<double>(p.Altitude_mm / 1000.0f));
    // A negative count stands for no file.
    if (counters.bytesIn < 0)
        lines[kSize].assign("File Size, KBytes\t\tnone\n");
    else
        FormatInto(lines[kSize], "File Size, KBytes\t\t%-.1f\n", counters.bytesIn * 0.0009765625);
    // Only in playback: a played file length and no connected instrument.
    if (counters.playFileLength > 0 && counters.connected == 0) {
        // Computed in double so that bytesIn times 100 cannot overflow. For example, 960000 of
        // 1000000 bytes gives 96, shown as 100 because the file is small and past 94.
        float position =
            static_cast<float>(counters.bytesIn * 100.0 / counters.playFileLength);
        // A small file shows its end once nearly all of it has been read.
        if (counters.playFileLength < 2000000 && position > 94.0f)
            position = 100.0f;
        FormatInto(lines[kPosition], "DataFile Position, %%\t%-.0f\n", static_cast<double>(position));
    }
    // Mode 1 stops after ping, altitude, size and position. Mode 3 also gets temperature, pitch
    // and roll, and any other mode adds vertical orientation and samples.
    if (p.OutputMode == 1)
        return;
    FormatInto(lines[kTemperature], "Temperature, C\t\t%-6.2f\n", static_cast<double>(p.Temperature));
    // When the three angles sum to 0, the pitch, roll and vertical lines stay a lone LF.
    const bool attitude = p.Roll_deg + p.Pitch_deg + p.VertRotationPos_deg != 0.0f;
    if (attitude) {
        FormatInto(lines[kPitch], "Pitch, degree\t\t%-6.1f\n", static_cast<double>(p.Pitch_deg));
        FormatInto(lines[kRoll], "Roll, degree\t\t%-6.1f\n", static_cast<double>(p.Roll_deg));
    }
    if (p.OutputMode == 3)
        return;
    if (attitude)
        FormatInto(lines[kVertical], "Vert.Orientation\t\t%-6.1f\n",
               static_cast<double>(p.VertRotationPos_deg));
    FormatInto(lines[kSamples], "Number of Samples\t%-d\n", p.NSamples);
}

void JoinReadoutLines(const ReadoutLines& lines, std::string& out)
{
    out.clear();
    for (const std::string& line : lines)
        out += line;
}

const std::string& SensorReadout::Labels()
{
    SetReadoutLabels(m_ReadoutLines);
    JoinReadoutLines(m_ReadoutLines, m_ReadoutPanelText);
    return m_ReadoutPanelText;
}

const std::string& SensorReadout::Update(const DeviceParamsRecord& params,
                                         const ReadoutCounters& counters)
{
    FormatReadoutLines(params, counters, m_ReadoutLines);
    JoinReadoutLines(m_ReadoutLines, m_ReadoutPanelText);
    return m_ReadoutPanelText;
}
