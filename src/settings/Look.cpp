#include "settings/Look.h"

#include "shell/InfoPanel.h"
#include "shell/LibraryTree.h"
#include "shell/MainForm.h"
#include "shell/TrackView.h"

#include <QDockWidget>
#include <QToolBar>

void ApplyLook(TMainForm &form)
{
    const TSettings &settings = form.Info().Settings;
    const auto &options = settings.Options;
    TTrackView &tracks = *form.TrackView();
    TLibraryTree &tree = *form.LibraryTree();
    TInfoPanel &info = *form.InfoPanel();

    form.SetCloseEffect(CloseEffectFade);

    tracks.SetColumnsVisible(settings.Columns);

    tree.SetHotTracking(options.Hottrack);
    tree.SetAutoExpand(options.AutoExpand);
    tree.SetShowLines(options.ShowLines);

    info.SetFontStyle(options.FontStyle);

    tracks.SetColumnMoving(options.MoveColumn);
    tracks.SetFullRowSelect(options.SelectFullRow);
    tracks.SetGridStyle(options.Grid);

    tracks.SetBarStyle(options.Style);
    tracks.SetBarShowText(options.ShowText);
    tracks.SetBarColors(options.Color, options.BorderColor);

    info.SetGradientsVisible(options.OriginalGradient);
    info.SetCoverSmoothing(options.AntiAlias);

    // Copied first: each bar's toggle writes its setting back when shown or hidden.
    const bool toolBar = options.ToolBar1;
    const bool playbackBar = options.ToolBar2;
    const bool statusBar = options.StatusBar;
    const bool viewPanel = options.ViewBar;
    form.ToolBar()->setVisible(toolBar);
    form.PlaybackBar()->setVisible(playbackBar);
    form.SetStatusBarShown(statusBar);
    form.ViewPanel()->setVisible(viewPanel);

    form.SetTrayMode(options.Tray);

    info.SetHintsEnabled(options.ShowStatArtist, options.ShowStatAlbum);
    form.SetHintsEnabled(options.ShowHint);
}
