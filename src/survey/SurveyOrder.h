#pragma once
// The IHO S-44 orders a survey is judged by, and their total vertical
// uncertainty at a depth: TVU = sqrt(a² + (b × depth)²), 95 % confidence.

#include <optional>
#include <string>

struct SurveyOrder {
    const char* name;  // as given on the command line: "exclusive", "special", "1a", "1b", "2"
    double a;          // metres
    double b;          // per metre of depth

    double Tvu(double depth) const;
};

// The order named `name`; none for any other text.
std::optional<SurveyOrder> SurveyOrderNamed(const std::string& name);
// The default order: 1a.
SurveyOrder DefaultSurveyOrder();
