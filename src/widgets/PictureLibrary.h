#pragma once

#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QString>
#include <QVector>

// The pictures of the main window and the splash, read from the picture
// library libgraphics.so. The library is loaded for each group of pictures
// (the splash picture; the two info-panel icons; the image lists), the named
// bitmaps are copied out of it, and it is unloaded again. A missing or broken
// library gives null pictures and no message.
class TPictureLibrary {
public:
    // Numbers of the main image list: 1..58 (list index = number - 1).
    static constexpr int MainListSize = 58;
    static constexpr int ListPictureSize = 20;
    // Pictures with fixed roles.
    static constexpr int AlbumIconNumber = 19;  // info panel, album
    static constexpr int AlbumNodeNumber = 20;  // library tree, album node
    static constexpr int ArtistIconNumber = 21; // info panel, artist
    static constexpr int ArtistNodeNumber = 22; // library tree, artist node

    // libraryPath: the picture library's file; empty means DefaultLibraryPath().
    explicit TPictureLibrary(QString libraryPath = {});

    // libgraphics.so beside the program, else in the installed library
    // folder <prefix>/lib/tonaris/.
    static QString DefaultLibraryPath();
    const QString &LibraryPath() const { return libraryPath_; }

    // "ID_BITMAP_SPLASH" as it is (no transparent colour).
    QPixmap LoadSplash() const;
    // "ID_BITMAP_21" (artist) and "ID_BITMAP_19" (album), magenta transparent.
    void LoadInfoIcons(QPixmap &artist, QPixmap &album) const;
    // The main list (1..58, each 20 x 20, magenta transparent) and the tree
    // list (index 0 = number 20, index 1 = number 22). True when the library
    // could be read.
    bool LoadImageLists();

    // Picture of the main list by number (1..58); a null pixmap when the
    // lists are not loaded or the number is outside them.
    QPixmap Picture(int number) const;
    QIcon Icon(int number) const;
    const QVector<QPixmap> &MainList() const { return mainList_; }
    const QVector<QPixmap> &TreeList() const { return treeList_; }

    // A bitmap with magenta (255, 0, 255) made transparent.
    static QImage MakeTransparent(const QImage &bitmap);

private:
    QString libraryPath_;
    QVector<QPixmap> mainList_;
    QVector<QPixmap> treeList_;
};
