#pragma once

#include "commands/CommandSet.h"

#include <QStringList>
#include <memory>

class TFrameHost;
class TPlaylistNameDialog;
class TPlaylistTree;
class TQuestion;
class TValueDialog;

// The playlists: the playlist page's tree (built from the playlist folder),
// the listing of the selected playlist in the track list (ShowPlaylist), the
// entry behind the selected row (FindPlaylistEntry), and the seven playlist
// commands with the tree's popup. Names are asked in the edit dialog
// "Edycja" (editDialog), whose playlist page offers the tree's names.
class TPlaylistCommands : public TCommandSet {
public:
    TPlaylistCommands(TFrameHost &host, TValueDialog &editDialog);
    ~TPlaylistCommands() override;

    void CreateCommands(TCommands &commands) override;
    void MenusCreated(TCommands &commands) override;
    void FirstActivation() override;

    // The tree and the name list of the name dialog from the playlist folder.
    void BuildPlaylistTree();
    // Lists the selected playlist, unless it is listed already.
    void ShowPlaylist();
    // The entry behind the selected row: CurrentArtist, CurrentYear,
    // CurrentAlbum, PlaylistEntryFolder, PlaylistEntryFile.
    void FindPlaylistEntry();

    TPlaylistTree *Tree() const { return tree_; }
    // The names the name dialog offers.
    const QStringList &NameList() const { return names_; }

    // Replaces the name dialog and the questions of every playlist command
    // set (nullptr: their own again). For tests.
    static void SetPrompts(TPlaylistNameDialog *names, TQuestion *question);

private:
    void NewPlaylist();
    void RenamePlaylist();
    void AddToPlaylist();
    void RemoveFromPlaylist();
    void ClearPlaylist();
    void DeletePlaylist();
    void GoToAlbum();

    TPlaylistNameDialog &NameDialog();
    TQuestion &Question();
    QString PlaylistFolder() const;
    // The name list of the name dialog: the tree's names.
    void OfferTreeNames();

    TFrameHost &host_;
    TPlaylistTree *tree_;
    QStringList names_;
    std::unique_ptr<TPlaylistNameDialog> nameDialog_;
    std::unique_ptr<TQuestion> question_;
};
