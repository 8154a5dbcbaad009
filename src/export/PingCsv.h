#pragma once
// The rows of the pings table (RFC 4180: a header row, CR LF line ends,
// "." as decimal point whatever the locale) and of the samples table.

#include <string>

#include "export/LogReader.h"

// The header row of the pings table, CR LF included.
std::string PingCsvHeader();

// Appends one row of the pings table for `ping` (its position as set).
void AppendPingCsvRow(std::string& out, const ExportPing& ping);

// The samples table is long: one row per sample, "ping,sample,value", the
// sample counted from 0 for the first line after "##DataStart". Every ping
// may have its own number of samples, and the file is written as the log
// is read, before the widths of later pings are known.
std::string SamplesCsvHeader();
void AppendSamplesCsvRows(std::string& out, const ExportPing& ping);

// Shortest text that reads back as the same single-precision value.
void AppendFloat(std::string& out, float value);
// A double with a fixed number of decimals.
void AppendFixed(std::string& out, double value, int decimals);
void AppendInteger(std::string& out, int64_t value);
