#pragma once
// Number writing for the instrument's command texts (reading is the shared
// leading-number reader of platform/NumberReading.h). Independent of the
// process locale, so a decimal point is always a full stop on the wire
// whatever the operator's language settings are.

#include <string>
#include <string_view>

// The value written with a fixed number of decimals, as "%.Nf" writes it in
// the C locale ("nan" and "inf" for the special values).
std::string FormatFixed(double value, int decimals);
