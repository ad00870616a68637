#pragma once

class TMainForm;

// The close-effect number every close animation passes: the fade-out of the
// companion library's window animation.
inline constexpr int CloseEffectFade = 6;

// Applies the look settings to the main window: the close effect, the track
// grid's columns, moving, selection, lines and ranking bar, the trees' hot
// tracking, expanding and lines, the info panel's label fonts, gradients and
// cover scaling, the bars' visibility, the tray icon and the hints. Run at
// start-up, after the options are saved and after restore-defaults.
void ApplyLook(TMainForm &form);
