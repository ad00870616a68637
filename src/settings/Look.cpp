/*
 * Pushes the look settings into a TLookTarget in a fixed order and decides which closing windows
 * fade. ApplyLook sets the visual options first, and the bars, the tray and the hints last.
 */
#include "settings/Look.h"

void ApplyLook(TLookTarget &target, const TSettings &settings)
{
    const auto &options = settings.Options;

    // The same fade effect is set whatever the settings say.
    target.SetCloseEffect(CloseEffectFade);
    target.SetTrackColumnsVisible(settings.Columns);
    target.SetTreeLook(options.Hottrack, options.AutoExpand, options.ShowLines);
    target.SetInfoFontStyle(options.FontStyle);
    target.SetTrackGridLook(options.MoveColumn, options.SelectFullRow, options.Grid);
    target.SetRankingBarLook(options.Style, options.ShowText, options.Color, options.BorderColor);
    target.SetInfoPanelLook(options.OriginalGradient, options.AntiAlias);

    // Copied first: each bar's toggle writes its setting back when shown or
    // hidden, and the settings may be the record the target writes to.
    const bool toolBar = options.ToolBar1;
    const bool playbackBar = options.ToolBar2;
    const bool statusBar = options.StatusBar;
    const bool viewPanel = options.ViewBar;
    const int tray = options.Tray;
    const bool artistHints = options.ShowStatArtist;
    const bool albumHints = options.ShowStatAlbum;
    const bool hints = options.ShowHint;
    target.SetBarsVisible(toolBar, playbackBar, statusBar, viewPanel);
    target.SetTrayMode(tray);
    target.SetInfoHints(artistHints, albumHints);
    target.SetHintsEnabled(hints);
}

bool CloseAnimated(TClosingWindow window, int animation, bool maximized)
{
    // Example: with Animation 1 the main window fades unless maximised, the splash fades, and
    // dialogs do not; only 2 makes dialogs fade.
    switch (window) {
    case TClosingWindow::Main:
        return animation != 0 && !maximized;
    case TClosingWindow::Splash:
        return animation != 0;
    case TClosingWindow::Dialog:
        return animation == 2;
    case TClosingWindow::TagEditor:
        return false;
    }
    return false;
}
