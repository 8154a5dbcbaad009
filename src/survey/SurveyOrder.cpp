/*
 * Keeps the five orders in a constant table. Lookup is by exact name, and the default is the third
 * entry. Example: a 0.5 and b 0.013 at 20 m give a TVU of 0.564 m.
 */
#include "survey/SurveyOrder.h"

#include <cmath>

namespace {

constexpr SurveyOrder kOrders[] = {
    {"exclusive", 0.15, 0.0075},
    {"special", 0.25, 0.0075},
    {"1a", 0.5, 0.013},
    {"1b", 0.5, 0.013},
    {"2", 1.0, 0.023},
};

}  // namespace

double SurveyOrder::Tvu(double depth) const
{
    return std::sqrt(a * a + (b * depth) * (b * depth));
}

std::optional<SurveyOrder> SurveyOrderNamed(const std::string& name)
{
    for (const SurveyOrder& o : kOrders)
        if (name == o.name)
            return o;
    return std::nullopt;
}

SurveyOrder DefaultSurveyOrder()
{
    return kOrders[2];
}
