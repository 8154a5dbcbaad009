#pragma once
// The window's consumers of the ping stream, each a listener of its own
// registered with the session at start-up: the parameter controls and the
// progress bar, the sensors readout and GPS panel, the report log, a played
// log's event marks, the NMEA output, the depth alarm and silence watch, and
// the echogram with its depth figure and pointer readout.

#include <optional>

#include "intake/PingListener.h"
#include "ui/KeptProgressBar.h"

class CVessaDlg;

// The progress bar, the device and TVG labels, the parameter controls after
// a re-read, the sensors readout, and the instrument's own replies.
class ParameterPingView final : public PingListener {
public:
    explicit ParameterPingView(CVessaDlg& dlg) : m_Dlg(dlg) {}
    // The progress bar shows only the last step of one arrival's lines.
    void LinesArriving() override;
    void LinesTaken() override;
    void InstrumentReply(std::string_view line) override;
    void PingProgressStart() override;
    void PingProgressStep() override;
    void PingProgressEnd() override;
    void DeviceLabel(const std::string& text) override;
    void TvgModeLabel(const std::string& text) override;
    void HeaderReread() override;
    void SensorsUpdated() override;

private:
    CVessaDlg& m_Dlg;
    // Arrivals nest (one comes during a wait inside another): the hold
    // lives from the outermost one's start to its end.
    int m_Arrivals = 0;
    std::optional<KeptProgressBar::Hold> m_Hold;
};

// Each GPS sentence: the NMEA forwarding, the next mark's position and the
// GPS panel.
class GpsPingView final : public PingListener {
public:
    explicit GpsPingView(CVessaDlg& dlg) : m_Dlg(dlg) {}
    void GpsSentence(const char* line) override;

private:
    CVessaDlg& m_Dlg;
};

// The report log's line at each ping header, and a played log's event marks.
class PlayedPingNotes final : public PingListener {
public:
    explicit PlayedPingNotes(CVessaDlg& dlg) : m_Dlg(dlg) {}
    void PingHeaderRead() override;
    void PingStored(int32_t counter, int32_t pingNumber) override;

private:
    CVessaDlg& m_Dlg;
};

// The completed ping's NMEA sentences, then the silence watch and the depth
// alarm.
class NmeaAndAlarmWatch final : public PingListener {
public:
    explicit NmeaAndAlarmWatch(CVessaDlg& dlg) : m_Dlg(dlg) {}
    void PingCompleted(const CompletedPing& ping) override;

private:
    CVessaDlg& m_Dlg;
};

// The echogram's readings, the depth figure and the pointer readout of the
// completed ping, and the echogram's redraws.
class EchogramPingView final : public PingListener {
public:
    explicit EchogramPingView(CVessaDlg& dlg) : m_Dlg(dlg) {}
    void PingCompleted(const CompletedPing& ping) override;
    void Redraw() override;
    void RedrawSoon() override;

private:
    CVessaDlg& m_Dlg;
};
