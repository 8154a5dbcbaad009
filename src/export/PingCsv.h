#pragma once
// The rows of the pings table (RFC 4180: a header row, CR LF line ends,
// "." as decimal point whatever the locale) and of the samples table.

#include <span>
#include <string>

#include "export/LogReader.h"
#include "logging/EventMarks.h"

// The header row of the pings table, CR LF included. Its last two columns
// are the event marks of the ping, empty for a ping without any and for a
// log without an events file, so every pings table has the same columns.
std::string PingCsvHeader();

// Appends one row of the pings table for `ping` (its position as set) with
// its event marks: their numbers in "event" and their texts in
// "event_text", several joined by ";" in the order of the events file. A
// line break in a text becomes a space, so each ping stays one line.
void AppendPingCsvRow(std::string& out, const ExportPing& ping,
                      std::span<const EventMark* const> marks = {});

// The samples table is long: one row per sample, "ping,sample,value", the
// sample counted from 0 for the first line after "##DataStart". Every ping
// may have its own number of samples, and the file is written as the log
// is read, before the widths of later pings are known.
std::string SamplesCsvHeader();
void AppendSamplesCsvRows(std::string& out, const ExportPing& ping);

// A text as a CSV field: guarded against being run as a spreadsheet formula
// and without control bytes (see logging/CsvText.h), quoted when it holds a
// comma, a quote or a line break (the quotes doubled), as RFC 4180 has it.
void AppendCsvField(std::string& out, const std::string& text);

// Shortest text that reads back as the same single-precision value.
void AppendFloat(std::string& out, float value);
// A double with a fixed number of decimals.
void AppendFixed(std::string& out, double value, int decimals);
void AppendInteger(std::string& out, int64_t value);
