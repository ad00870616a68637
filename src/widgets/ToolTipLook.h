#pragma once

class QFont;

// Tips on a light yellow ground, in Tahoma at the size of the window's text
// (a family alone would leave the tips at the toolkit's default size, far
// larger than the window's text).
void ApplyToolTipLook(const QFont &windowFont);
