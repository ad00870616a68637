#pragma once

#include "commands/CommandSet.h"
#include "library/Search.h"

#include <QObject>

class QFileDialog;
class QMenu;
class TFrameHost;
class TPicture;

// The album cover: the mini cover of the info panel (ShowCoverThumbnail),
// adding a cover, the cover window and deleting the cover.
//
// The add dialog is the main window's child "AddCoverDialog"; the cover
// window is "Picture"; the mini cover's menu is "CoverMenu".
class TCoverCommands : public QObject, public TCommandSet {
    Q_OBJECT

public:
    explicit TCoverCommands(TFrameHost &host);
    ~TCoverCommands() override;

    void CreateCommands(TCommands &commands) override;
    void MenusCreated(TCommands &commands) override;

    // Loads the current album's cover into the mini cover and shows it, or
    // hides the mini cover when the folder has none.
    void ShowCoverThumbnail();
    void AddCover();    // "Dodaj okładkę albumu"
    void ShowCover();   // "Okładka albumu"
    void DeleteCover(); // "Usuń okładkę albumu"

    bool CanAddCover() const;
    bool CoverShown() const;

private:
    TFrameHost &host_;
    TMessageBoxQuestion question_;
    TPicture *picture_;
    QFileDialog *addDialog_;
    QMenu *menu_ = nullptr;
};
