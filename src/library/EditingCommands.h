#pragma once

#include "commands/CommandSet.h"
#include "library/AttributeEditing.h"
#include "library/Search.h"

class TEdit;
class TFrameHost;

// Attribute editing: renaming a track, the album title, year, artist and
// genre, and deleting a track file. Owns the edit dialog TEdit, which the
// ranking and playlist commands share (EditDialog), and stands for the main
// window's views towards the model (TEditingViews).
class TEditingCommands : public TCommandSet, public TEditingViews {
public:
    explicit TEditingCommands(TFrameHost &host);
    ~TEditingCommands() override;

    void CreateCommands(TCommands &commands) override;
    // Fills the genre list of the edit dialog.
    void FirstActivation() override;

    TEdit &EditDialog() { return *edit_; }
    TAttributeEditing &Editing() { return editing_; }

    // Enabling rules.
    bool CanEditTrack() const; // a selected track row
    bool CanEditAlbum() const; // rows listed and the library view active

    // TEditingViews
    int SelectedLevel() const override;
    QString SelectedNodeText() const override;
    void FocusTrackView() override;
    void SetAlbumNodeText(const QString &text) override;
    void ShowAlbumInfo() override;
    void RebuildTreesAndSelect(const QString &text) override;
    void ReloadAfterDelete() override;

private:
    TFrameHost &host_;
    TEdit *edit_;
    TMessageBoxQuestion question_;
    TAttributeEditing editing_;
};
