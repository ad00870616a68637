#pragma once

#include <QColor>
#include <cstdint>

// The colour a setting value stands for: 0x00BBGGRR, or a system colour
// (0xFF0000nn, the colour's index in the low byte) taken from the palette.
QColor SettingColor(int32_t value);
