#pragma once

#include "shell/BrowserHost.h"

#include <QString>
#include <functional>

class QSystemTrayIcon;
class QTreeView;
class QWidget;
class THiveRegistry;
class TCommands;
class TInfoPanel;
class TLibraryTree;
class TPictures;
class TTrackView;

// What the command sets of the feature areas need of the main window: the
// frame's views and state, its registry and commands, and the operations
// other parts of the program call on it. TMainForm implements it.
class TFrameHost : public TBrowserHost {
public:
    // The pages of the view panel.
    enum TPage { PageStart = 0, PageLibrary = 1, PagePlaylist = 2 };

    // The window dialogs are modal to.
    virtual QWidget *Window() = 0;
    virtual THiveRegistry &Registry() = 0;
    virtual TCommands &Commands() = 0;
    virtual const TPictures &Pictures() const = 0;

    // The frame's views; never null.
    virtual TLibraryTree *LibraryTree() const = 0;
    virtual TTrackView *TrackView() const = 0;
    virtual TInfoPanel *InfoPanel() const = 0;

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
};
