#pragma once

#include "commands/CommandSet.h"
#include "library/Search.h"

#include <QObject>
#include <QSize>

#include <functional>

class QFileDialog;
class QMenu;
class TFrameHost;
class TPicture;
struct TCoverImage;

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
    // hides the mini cover when the folder has none. The picture is decoded
    // on a worker thread: one that takes longer than a moment leaves the
    // mini cover empty until it is ready, and a picture of an album no
    // longer shown is dropped.
    void ShowCoverThumbnail();
    // Mini covers still being decoded, of every window. For tests, which
    // wait for none.
    static int ThumbnailsPending();
    // How the mini cover's picture is read (LoadCoverImage by default). For
    // tests.
    using TLoader = std::function<TCoverImage(const QString &path, QSize minSize)>;
    static void SetThumbnailLoader(TLoader loader);
    void AddCover();    // "Dodaj okładkę albumu"
    void ShowCover();   // "Okładka albumu"
    void DeleteCover(); // "Usuń okładkę albumu"

    bool CanAddCover() const;
    bool CoverShown() const;

private:
    void ApplyThumbnail(quint64 request, const QString &path, const TCoverImage &cover);

    TFrameHost &host_;
    TMessageBoxQuestion question_;
    TPicture *picture_;
    QFileDialog *addDialog_;
    QMenu *menu_ = nullptr;
    quint64 thumbnailRequest_ = 0;
    quint64 thumbnailShown_ = 0;
};
