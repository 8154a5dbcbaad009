// The window's side of the depth alarm: its limits from the settings file
// (section "Alarm") and the dialog, and the check after each live ping, which
// turns the status strip red, writes one console line per spell and rings
// the bell when asked to.

#include <QSettings>

#include <cstdio>
#include <optional>
#include <string>

#include "app/CVessaDlg.h"
#include "app/LiveViewControl.h"
#include "intake/BottomRule.h"
#include "platform/TerminalText.h"
#include "platform/Text.h"
#include "platform/UserSettings.h"
#include "ui/DepthAlarmDialog.h"

namespace {

constexpr const char* kAlarmSection = "Alarm";

// "%g" gives the shortest form, so 12.5 becomes "12.5" and 0 becomes "0". It is used for both the
// dialog fields and the settings file, so a stored value reads back through ParseAlarmLimit.
// Values beyond six significant digits are rounded.
std::string LimitText(double metres)
{
    char text[32];
    std::snprintf(text, sizeof text, "%g", metres);
    return text;
}

std::string DescribeLimit(const char* name, double metres)
{
    // A limit of 0 or below reads as off. For example, ("deep", 40) gives "deep 40.0 m".
    if (metres <= 0.0)
        return std::string(name) + " off";
    char text[64];
    std::snprintf(text, sizeof text, "%s %.1f m", name, metres);
    return text;
}

std::string DescribeAlarm(const DepthAlarmLimits& limits)
{
    if (!limits.Any())
        return ">> Depth alarm: off.\r\n";
    return ">> Depth alarm: " + DescribeLimit("shallow", limits.shallowM) + ", " +
           DescribeLimit("deep", limits.deepM) + ", bell " + (limits.sound ? "on" : "off") + ".\r\n";
}

// What is wrong with the dialog's two texts, empty when nothing is.
std::string DialogProblem(const std::string& shallow, const std::string& deep)
{
    const std::optional<double> low = ParseAlarmLimit(shallow);
    const std::optional<double> high = ParseAlarmLimit(deep);
    if (!low)
        return "The shallow limit must be a number of metres, 0 or more (0 = off).";
    if (!high)
        return "The deep limit must be a number of metres, 0 or more (0 = off).";
    // The two limits are checked as a pair only once each parses. The bell flag is passed as off
    // here.
    const std::string problem = AlarmLimitsProblem({*low, *high, false});
    if (!problem.empty())
        return "Not used: " + problem + ".";
    return {};
}

}  // namespace

void CVessaDlg::LoadAlarmSettings(QSettings& store)
{
    store.beginGroup(QString::fromLatin1(kAlarmSection));
    DepthAlarmLimits limits;
    bool usable = true;
    // Each key parses into its own field. Any entry that does not parse is reported with its text
    // passed through TerminalText, and the whole alarm is then off, not just that one limit.
    for (auto [key, value] : {std::pair{"Shallow", &limits.shallowM}, std::pair{"Deep", &limits.deepM}}) {
        const std::string text = FromQt(store.value(QString::fromLatin1(key)).toString());
        if (const std::optional<double> metres = ParseAlarmLimit(text)) {
            *value = *metres;
        } else {
            ConsoleAppend(">> Settings: " + std::string(kAlarmSection) + "/" + key + "=" +
                          TerminalText(text) + " is no number of metres; the depth alarm is off.\r\n");
            usable = false;
        }
    }
    // Only "true", "1" or "yes" turn the bell on, compared after cutting the text to 16
    // characters. A missing key reads as empty, so the bell is off.
    const std::string sound = FromQt(store.value(QStringLiteral("Sound")).toString()).substr(0, 16);
    limits.sound = sound == "true" || sound == "1" || sound == "yes";
    store.endGroup();
    // The pair is checked only when both limits parsed, so one bad entry gives exactly one console
    // line.
    if (usable && !AlarmLimitsProblem(limits).empty()) {
        ConsoleAppend(">> Settings: " + std::string(kAlarmSection) + ": " + AlarmLimitsProblem(limits) +
                      "; the depth alarm is off.\r\n");
        usable = false;
    }
    if (!usable)
        limits = {};
    m_Alarm.SetLimits(limits);
    // An alarm left off at load writes no console line.
    if (limits.Any())
        ConsoleAppend(DescribeAlarm(limits));
}

void CVessaDlg::ShowDepthAlarmDialog()
{
    const DepthAlarmLimits& now = m_Alarm.Limits();
    // DialogProblem is handed to the dialog as its check of the two texts.
    DepthAlarmDialog dialog(LimitText(now.shallowM), LimitText(now.deepM), now.sound, DialogProblem,
                            this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    DepthAlarmLimits limits;
    // A text that does not parse becomes 0, which turns that limit off.
    limits.shallowM = ParseAlarmLimit(dialog.ShallowText()).value_or(0.0);
    limits.deepM = ParseAlarmLimit(dialog.DeepText()).value_or(0.0);
    limits.sound = dialog.Sound();

    // The new limits are written and synced to the settings before they take effect.
    QSettings store = UserSettings();
    store.beginGroup(QString::fromLatin1(kAlarmSection));
    store.setValue(QStringLiteral("Shallow"), ToQt(LimitText(limits.shallowM)));
    store.setValue(QStringLiteral("Deep"), ToQt(LimitText(limits.deepM)));
    store.setValue(QStringLiteral("Sound"), limits.sound);
    store.endGroup();
    store.sync();

    m_Alarm.SetLimits(limits);
    ShowDepthAlarm();
    ConsoleAppend(DescribeAlarm(limits));
}

void CVessaDlg::CheckDepthAlarm()
{
    // Playback pings and an alarm with no limits skip the check entirely.
    if (!LiveIntake() || !m_Alarm.Limits().Any())
        return;
    const DeviceParamsRecord& params = m_Session.Intake().Params();
    // An altitude is given only when a bottom was detected; otherwise nullopt is passed. For
    // example, Altitude_mm 12345 becomes 12.345 m.
    const std::optional<double> altitude =
        IsBottomDetected(params) ? std::optional<double>(params.Altitude_mm / 1000.0)
                                 : std::nullopt;
    const DepthAlarm::Change change = m_Alarm.OnPing(altitude);
    ShowDepthAlarm();
    // The console line and the bell come only when a spell starts, not on every ping of it.
    if (change != DepthAlarm::Change::Started)
        return;
    ConsoleAppend(">> Depth alarm: " + m_Alarm.Text() + "\r\n");
    if (m_Alarm.Limits().sound)
        Dialogs().Bell();
}

void CVessaDlg::EndDepthAlarm()
{
    m_Alarm.Clear();
    ShowDepthAlarm();
}

void CVessaDlg::ShowDepthAlarm()
{
    const std::string text = StripAlarmText();
    // This runs on every live ping, so an unchanged strip text skips the repaint and the live-view
    // notice.
    if (text == m_Echogram.AlarmText())
        return;
    m_Echogram.SetAlarmText(text);
    RequestDisplayRepaint();
    // The live view may not exist, so it is checked before it is notified.
    if (m_LiveView)
        m_LiveView->StateChanged();
}
