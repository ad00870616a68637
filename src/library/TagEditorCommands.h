#pragma once

#include "commands/CommandSet.h"
#include "library/TagEditing.h"

class TFrameHost;
class Teditor;

// The tag editor of the selected track. Stands for the track view and the
// editor window towards the model (TTagEditorViews).
class TTagEditorCommands : public TCommandSet, public TTagEditorViews {
public:
    explicit TTagEditorCommands(TFrameHost &host);

    void CreateCommands(TCommands &commands) override;
    // Fills the genre list of the editor.
    void FirstActivation() override;

    Teditor &Editor() { return *editor_; }
    TTagEditing &Tags() { return tags_; }

    // A selected row whose file is not wma, vqf or wav.
    bool CanEditTags() const;
    // "Edytor tagów": fields and tag labels from the file, then modal.
    void OpenEditor();
    // "Pobierz informacje z biblioteki".
    void LoadFromLibrary();
    // "Zapisz zmiany": the save, and the editor closed, also after an error.
    void SaveTags();

    // The pause of the last steps (ms).
    int FinalPauseMs = 500;

    // TTagEditorViews
    void ShowProgress(bool visible) override;
    void SetProgress(int percent) override;
    void Finish() override;

private:
    TFrameHost &host_;
    Teditor *editor_;
    TTagEditing tags_;
};
