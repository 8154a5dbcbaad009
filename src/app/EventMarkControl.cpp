// Event marks: F2 or the context menu marks the newest ping with the next
// number: a line on the echogram, a console line and a row in the events file
// beside the data log (while one is written). A small window then takes a
// note for the mark without holding up the intake. A played log shows the
// marks of its own events file at their pings.

#include <QFile>
#include <QInputDialog>
#include <QShortcut>

#include <cstdio>

#include "app/CVessaDlg.h"
#include "app/LiveViewControl.h"
#include "platform/SteadyClock.h"
#include "export/NmeaFix.h"
#include "intake/BottomRule.h"
#include "intake/PingRows.h"
#include "logging/CalendarTime.h"
#include "logging/EventsFile.h"
#include "logging/TimeStamp.h"
#include "platform/TerminalText.h"

namespace {

// "2026-12-13 19:27:24" of seconds since 1970 (a zone's bias already added).
std::string TimeText(int64_t seconds)
{
    const BrokenDownTime t = BreakDownTime(static_cast<uint32_t>(seconds));
    char text[80];
    std::snprintf(text, sizeof text, "%04u-%02u-%02u %02u:%02u:%02u", t.year, t.month + 1, t.day,
                  t.hour, t.minute, t.second);
    return text;
}

}  // namespace

void CVessaDlg::InstallEventMarkKey()
{
    auto* f2 = new QShortcut(QKeySequence(Qt::Key_F2), this);
    f2->setContext(Qt::WindowShortcut);
    connect(f2, &QShortcut::activated, this, &CVessaDlg::PlaceEventMark);
}

void CVessaDlg::NoteGpsPosition(const char* line)
{
    if (const std::optional<GpsFix> fix = DecodeGpsFix(line)) {
        m_Events.NotePosition(fix->latitude, fix->longitude, SteadyMilliseconds());
    }
}

void CVessaDlg::PlaceEventMark()
{
    if (m_Session.Intake().LastPing() == 0) {
        ConsoleAppend(">> Event mark: no ping to mark yet.\r\n");
        return;
    }
    // Live with a data log: the marks go into its events file; otherwise
    // they are shown only.
    const bool stored = LiveIntake() && m_Session.Log().IsOpen();
    const std::string path = stored ? EventsPathFor(m_Session.Log().LogPath()) : std::string();
    if (m_Events.Path() != path)
        m_Events.Begin(stored ? m_Session.Log().LogPath() : std::string());

    const int32_t counter = m_Session.Intake().LastPing() - 1;
    EventMark mark;
    mark.number = m_Events.NextNumber();
    mark.ping = m_Session.Pings().InfoOf(PingRow(counter)).number;
    // The data log's clock rule: its "#TimeLocal" stamps are standard time.
    const WallClockReading now = ReadWallClock();
    mark.localTime = TimeText(LocalStandardSeconds(now.seconds));
    mark.utcTime = TimeText(now.seconds);
    if (const auto position = m_Events.FreshPosition(SteadyMilliseconds())) {
        mark.latitude = position->latitude;
        mark.longitude = position->longitude;
    }
    if (IsBottomDetected(m_Session.Intake().Params()))
        mark.altitudeM = m_Session.Intake().Params().Altitude_mm / 1000.0;

    std::string problem;
    const bool written = m_Events.Add(mark, problem);
    m_Echogram.AddEventMark(counter, mark.number);
    RedrawEchogram();
    if (m_LiveView)
        m_LiveView->StateChanged();

    char altitude[48] = "no bottom";
    if (mark.altitudeM)
        std::snprintf(altitude, sizeof altitude, "%.2f m", *mark.altitudeM);
    char text[200];
    std::snprintf(text, sizeof text, ">> Event mark %d: ping %d, %s, %s", mark.number, mark.ping,
                  mark.localTime.c_str(), altitude);
    std::string line = text;
    if (!stored)
        line += " (shown only: no data log is written)";
    else if (!written)
        line += " (not stored: " + TerminalText(problem) + ")";
    ConsoleAppend(line + ".\r\n");
    AskEventNote(mark.number);
}

void CVessaDlg::AskEventNote(int number)
{
    auto* ask = new QInputDialog(this);
    ask->setAttribute(Qt::WA_DeleteOnClose);
    ask->setObjectName(QStringLiteral("eventNote"));
    ask->setWindowTitle(QStringLiteral("Event mark %1").arg(number));
    ask->setLabelText(QStringLiteral("Note for mark %1 (Enter to keep, Escape for none):").arg(number));
    ask->setModal(false);
    connect(ask, &QInputDialog::textValueSelected, this, [this, number](const QString& note) {
        const std::string text = note.toStdString();
        if (text.empty())
            return;
        std::string problem;
        if (!m_Events.SetText(number, text, problem))
            ConsoleAppend(">> Event mark " + std::to_string(number) + ": the note is not stored: " +
                          TerminalText(problem) + ".\r\n");
        else {
            ConsoleAppend(">> Event mark " + std::to_string(number) + ": " + TerminalText(text) + "\r\n");
            if (m_LiveView)
                m_LiveView->MarkNoted(number);
        }
    });
    ask->show();
}

void CVessaDlg::LoadPlayedEventMarks(const std::string& playedPath)
{
    // Read as the exporter reads it: a file that is not an events file
    // (a FIFO, a folder, a device, a huge or malformed file) gives no marks
    // and one console line.
    const std::string path = EventsPathFor(playedPath);
    const EventsFileRead read = ReadEventsFile(path);
    m_Events.LoadPlayed(read.marks);
    if (!read.problem.empty())
        ConsoleAppend(">> Events file " + TerminalText(path) + ": " + TerminalText(read.problem) +
                      "; played without event marks.\r\n");
    if (m_Events.PlayedCount() > 0)
        ConsoleAppend(">> " + std::to_string(m_Events.PlayedCount()) + " event marks from " +
                      TerminalText(EventsPathFor(playedPath)) + "\r\n");
}

void CVessaDlg::ShowPlayedEventMark(int32_t counter, int32_t pingNumber)
{
    if (m_Events.PlayedCount() == 0 || LiveIntake())
        return;
    if (const std::optional<int> number = m_Events.PlayedMarkAt(pingNumber))
        m_Echogram.AddEventMark(counter, *number);
}
