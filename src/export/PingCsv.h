#pragma once
// The rows of the pings table (RFC 4180: a header row, CR LF line ends,
// "." as decimal point whatever the locale) and of the samples table.

#include <string>

#include "export/LogReader.h"

// The header row of the pings table, CR LF included.
std::string PingCsvHeader();

// Appends one row of the pings table for `ping`.
void AppendPingCsvRow(std::string& out, const ExportPing& ping);

// Appends one row of the samples table: the ping number, then its samples.
void AppendSamplesCsvRow(std::string& out, const ExportPing& ping);

// Shortest text that reads back as the same single-precision value.
void AppendFloat(std::string& out, float value);
// A double with a fixed number of decimals.
void AppendFixed(std::string& out, double value, int decimals);
void AppendInteger(std::string& out, int64_t value);
