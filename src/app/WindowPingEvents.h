#pragma once
// What the ping stream sets off in the window: the data log, the controls and
// console, the readouts, NMEA output, depth alarm, redraw, and the pace and
// step mode of a playback.

#include "intake/PingEvents.h"

class CVessaDlg;

class WindowPingEvents final : public PingEvents {
public:
    explicit WindowPingEvents(CVessaDlg& dlg) : m_Dlg(dlg) {}

    bool Live() const override;
    void LineTaken(const char* line, int32_t length) override;
    double SecondsOfDayNow() const override;
    void TrimBacklog() override;

    void GpsSentence(const char* line) override;
    void InstrumentReply(std::string_view line) override;
    void ConsoleLine(const std::string& text) override;
    bool DebugTextShown() const override;

    void PingProgressStart() override;
    void PingProgressStep() override;
    void PingProgressEnd() override;
    void DeviceLabel(const std::string& text) override;
    void TvgModeLabel(const std::string& text) override;
    bool RereadPending() const override;
    void HeaderReread() override;

    void PingHeaderRead() override;
    void SensorsUpdated() override;
    void PingStored(int32_t counter, int32_t pingNumber) override;
    void PingCompleted() override;
    void Redraw() override;
    void RedrawSoon() override;

    bool PlayedRedrawDue(int32_t counter, int64_t nowMs) override;
    int32_t PlayedPingWait(int32_t normalMs, double secondsOfDay) override;
    bool Stepping() const override;
    bool TakeStep() override;
    bool StepWaitEnds() const override;

private:
    CVessaDlg& m_Dlg;
};
