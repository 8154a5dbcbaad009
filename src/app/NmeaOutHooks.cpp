// The main window's side of the NMEA output: settings at start-up, the
// sentences of each completed ping, forwarded GPS sentences and the dialog.

#include <memory>

#include "app/CVessaDlg.h"
#include "nmeaout/NmeaOutSettingsStore.h"
#include "nmeaout/NmeaOutput.h"
#include "nmeaout/NmeaOutputDialog.h"
#include "nmeaout/NmeaSentences.h"

namespace {

// Live data always goes out; played-back data only when asked for.
bool SendingNow(const CVessaDlg& dlg)
{
    return dlg.NmeaOut() && (dlg.LiveIntake() || dlg.NmeaOut()->Settings().duringPlayback);
}

}  // namespace

void CVessaDlg::LoadNmeaOutSettings()
{
    std::vector<std::string> rejected;
    const NmeaOutSettings settings = LoadNmeaOutSettingsFromStore(rejected);
    for (const std::string& line : rejected)
        ConsoleAppend(line);
    const bool on = !settings.udpTarget.empty() || settings.tcpPort > 0;
    if (!m_NmeaOut && !on)
        return;
    if (on)
        ConsoleAppend(DescribeNmeaOut(settings));
    ApplyNmeaOutSettings(settings);
}

void CVessaDlg::ApplyNmeaOutSettings(const NmeaOutSettings& settings)
{
    if (!m_NmeaOut)
        m_NmeaOut = std::make_unique<NmeaOutput>([this](const std::string& line) { ConsoleAppend(line); });
    m_NmeaOut->Configure(settings);
}

void CVessaDlg::SendPingNmea()
{
    if (SendingNow(*this))
        m_NmeaOut->Send(PingSentences(m_Session.Intake().Params(), m_NmeaOut->Settings().talker));
}

void CVessaDlg::ForwardGpsNmea(const char* line)
{
    if (!SendingNow(*this) || !m_NmeaOut->Settings().forwardGps)
        return;
    m_NmeaOut->ForwardGps(line);
}

void CVessaDlg::ShowNmeaOutputDialog()
{
    NmeaOutputDialog dialog(m_NmeaOut ? m_NmeaOut->Settings() : NmeaOutSettings{}, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    const NmeaOutSettings settings = dialog.Settings();
    SaveNmeaOutSettingsToStore(settings);
    ConsoleAppend(DescribeNmeaOut(settings));
    ApplyNmeaOutSettings(settings);
}
