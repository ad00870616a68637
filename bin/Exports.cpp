/*
 * Formats seconds as m:ss, or as h:mm:ss from one hour up, in a static string that each call
 * overwrites.
 */
#include "Bin.h"

#include <string>

extern "C" const char *Time(int32_t seconds)
{
    static std::string text;
    const int32_t hours = seconds / 3600;
    const int32_t minutes = (seconds % 3600) / 60;
    const int32_t secs = seconds % 60;
    auto two = [](int32_t v) { return (v < 10 ? "0" : "") + std::to_string(v); };
    text = hours >= 1 ? std::to_string(hours) + ":" + two(minutes) + ":" + two(secs)
                      : std::to_string(minutes) + ":" + two(secs);
    return text.c_str();
}
