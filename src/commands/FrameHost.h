#pragma once

#include "app/Application.h"
#include "app/Progress.h"
#include "commands/AlbumViews.h"

#include <QString>
#include <functional>

class QSystemTrayIcon;
class QTreeView;
class QWidget;
class THiveRegistry;
class TCommands;
class TPictureLibrary;

// What the command sets of the feature areas need of the main window: the
// application object, the frame's state, and the operations on its album
// views (Views()). The listed tracks are the application object's track
// list; a command never reaches for a widget of the views. TMainForm
// implements it; a long operation reports through the TProgress it inherits.
class TFrameHost : public TProgress {
public:
    // The pages of the view panel.
    enum TPage { PageStart = 0, PageLibrary = 1, PagePlaylist = 2 };

    virtual TApplication &App() = 0;
    TMarlowInfo &Info() { return App().Info(); }
    TAudioLibrary &AudioLibrary() { return App().AudioLibrary(); }
    THiveRegistry &Registry() { return App().Registry(); }
    // The tracks listed now.
    TTrackListing &Tracks() { return App().Tracks(); }

    // The window dialogs are modal to.
    virtual QWidget *Window() = 0;
    virtual TCommands &Commands() = 0;
    virtual const TPictureLibrary &Pictures() const = 0;

    virtual void ShowPage(TPage page) = 0;
    virtual TPage CurrentPage() const = 0;
    virtual void ResetViews(bool rebuildTrees, bool clearAlbum) = 0;
    virtual QString StatusText() const = 0;
    // The tray icon; null when the window has none.
    virtual QSystemTrayIcon *TrayIcon() const = 0;
    // Widgets of other windows that the busy state disables with the frame.
    virtual void AddBusyWidget(QWidget *widget) = 0;
    // The playlist page's tree (the frame takes it over) and how it is
    // built again when ResetViews rebuilds the trees.
    virtual void SetPlaylistTree(QTreeView *tree, std::function<void()> build) = 0;

    // The library tree, the track list and the info panel.
    virtual TAlbumViews &Views() = 0;
};
