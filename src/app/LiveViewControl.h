#pragma once
// The window's side of the live view in a browser: the settings at start-up,
// the context menu's switch, and each completed live ping handed to the web
// view with its column as the echogram draws it, with the marks, the alarm,
// the data log and the GPS position as they change.

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "intake/PingListener.h"

class CVessaDlg;
class EchogramColumnPainter;
class WebViewServer;

class LiveViewControl final : public PingListener {
public:
    explicit LiveViewControl(CVessaDlg& dlg);
    ~LiveViewControl() override;

    // Starts the view when the settings file has it enabled.
    void LoadSettings();
    // "Live view in browser...": switches the view off, or on and shows its
    // addresses.
    void Toggle();
    bool Running() const;
    // A live ping is complete (after its alarm check).
    void PingCompleted(const CompletedPing& completed) override;
    // A mark was placed, the alarm changed, a log opened or closed: the
    // pages are told at once, not with the next ping.
    void StateChanged();
    // The note of mark `number` was stored: the pages get the mark again.
    void MarkNoted(int number);
    WebViewServer* Server() { return m_Server.get(); }

private:
    bool Start();
    void PublishChanges();

    CVessaDlg& m_Dlg;
    std::unique_ptr<WebViewServer> m_Server;
    std::unique_ptr<EchogramColumnPainter> m_Painter;
    std::pair<float, int> m_PainterKey{0.0f, 0};  // slots per pixel row, height
    bool m_PainterMean = false;
    bool m_PainterLinear = false;
    std::size_t m_MarksSent = 0;
    std::optional<std::pair<bool, std::string>> m_Recording;
    std::optional<std::pair<double, double>> m_Fix;
};
