#pragma once

#include "summaries/LibrarySummary.h"

#include <QString>
#include <algorithm>
#include <cstdint>

// The arithmetic of the summaries' averages: a division by zero counts as a
// quotient of 0, so an empty library or album shows "0" texts, never an error.
namespace SummaryArithmetic {

inline int64_t Quotient(int64_t dividend, int64_t divisor)
{
    return divisor == 0 ? 0 : dividend / divisor;
}

inline double Ratio(double dividend, int64_t divisor)
{
    return divisor == 0 ? 0.0 : dividend / static_cast<double>(divisor);
}

// The length text of a number of seconds, held to the range the companion
// library's Time takes.
inline QString TimeOf(const TTimeText &timeText, int64_t seconds)
{
    return timeText(static_cast<int32_t>(std::clamp<int64_t>(seconds, INT32_MIN, INT32_MAX)));
}

} // namespace SummaryArithmetic
