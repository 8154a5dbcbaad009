#pragma once
// Hands every event of the ping stream to the listeners registered with it,
// in the order they were added.

#include <vector>

#include "intake/PingListener.h"

class PingPublisher final : public PingListener {
public:
    // `listener` must outlive the publisher or be removed first.
    void Add(PingListener& listener);
    void Remove(PingListener& listener);

    void LinesArriving() override;
    void LinesTaken() override;
    void GpsSentence(const char* line) override;
    void InstrumentReply(std::string_view line) override;
    void PingProgressStart() override;
    void PingProgressStep() override;
    void PingProgressEnd() override;
    void DeviceLabel(const std::string& text) override;
    void TvgModeLabel(const std::string& text) override;
    void HeaderReread() override;
    void PingHeaderRead() override;
    void SensorsUpdated() override;
    void PingStored(int32_t counter, int32_t pingNumber) override;
    void PingCompleted(const CompletedPing& ping) override;
    void Redraw() override;
    void RedrawSoon() override;

private:
    template <typename Call>
    void Each(Call call);

    std::vector<PingListener*> m_Listeners;
    int m_Telling = 0;
};
