/*
 * Loads pictures from a shared library that exports a lookup function returning BMP data by name.
 * Each public Load call opens a scoped TGraphicsLibrary, copies out the bitmaps it needs as
 * QImages, and lets the destructor unload the library. Image lists keep a slot for every number,
 * so list index = number - 1 holds even when single bitmaps are missing.
 */
#include "widgets/PictureLibrary.h"

#include "platform/AppFolder.h"

#include <QCoreApplication>
#include <QLibrary>

namespace {

using TBitmapLookup = const unsigned char *(*)(const char *name, unsigned *size);

// The picture library, loaded for the lifetime of one group of pictures.
class TGraphicsLibrary {
public:
    explicit TGraphicsLibrary(const QString &path) : library_(path)
    {
        // IsOpen() is true only when both the load and the symbol lookup succeed; otherwise every
        // Bitmap call returns a null image.
        if (!path.isEmpty() && library_.load())
            lookup_ = reinterpret_cast<TBitmapLookup>(library_.resolve("TonarisBitmap"));
    }
    ~TGraphicsLibrary()
    {
        if (library_.isLoaded())
            library_.unload();
    }
    TGraphicsLibrary(const TGraphicsLibrary &) = delete;
    TGraphicsLibrary &operator=(const TGraphicsLibrary &) = delete;

    bool IsOpen() const { return lookup_ != nullptr; }

    // The named bitmap, decoded (a copy: it outlives the library).
    QImage Bitmap(const QString &name) const
    {
        if (!lookup_)
            return {};
        unsigned size = 0;
        const QByteArray utf8 = name.toUtf8();
        const unsigned char *bytes = lookup_(utf8.constData(), &size);
        if (!bytes || size == 0)
            return {};
        QImage image;
        // loadFromData decodes into the QImage's own memory, so the image stays valid after the
        // library is unloaded. Data that is not a valid BMP gives a null image.
        image.loadFromData(bytes, static_cast<int>(size), "BMP");
        return image;
    }

private:
    QLibrary library_;
    TBitmapLookup lookup_ = nullptr;
};

QString BitmapName(int number)
{
    return QStringLiteral("ID_BITMAP_%1").arg(number);
}

QPixmap ListPicture(const QImage &bitmap)
{
    if (bitmap.isNull())
        return {};
    QImage picture = TPictureLibrary::MakeTransparent(bitmap);
    // Bitmaps of any other size are stretched to 20 x 20, ignoring their aspect ratio.
    if (picture.size() != QSize(TPictureLibrary::ListPictureSize, TPictureLibrary::ListPictureSize))
        picture = picture.scaled(TPictureLibrary::ListPictureSize, TPictureLibrary::ListPictureSize,
                                 Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return QPixmap::fromImage(picture);
}

} // namespace

TPictureLibrary::TPictureLibrary(QString libraryPath)
    : libraryPath_(libraryPath.isEmpty() ? DefaultLibraryPath() : std::move(libraryPath))
{}

QString TPictureLibrary::DefaultLibraryPath()
{
    return AppFolder::PrivateLibraryFor(QCoreApplication::applicationDirPath(), QStringLiteral("libgraphics.so"));
}

QImage TPictureLibrary::MakeTransparent(const QImage &bitmap)
{
    QImage image = bitmap.convertToFormat(QImage::Format_ARGB32);
    const QRgb magenta = qRgb(255, 0, 255);
    for (int y = 0; y < image.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            // The alpha byte is masked off so that only RGB is compared; a match becomes 0, fully
            // transparent.
            if ((line[x] & 0x00FFFFFFu) == (magenta & 0x00FFFFFFu))
                line[x] = 0;
        }
    }
    return image;
}

QPixmap TPictureLibrary::LoadSplash() const
{
    const TGraphicsLibrary library(libraryPath_);
    return QPixmap::fromImage(library.Bitmap(QStringLiteral("ID_BITMAP_SPLASH")));
}

void TPictureLibrary::LoadInfoIcons(QPixmap &artist, QPixmap &album) const
{
    const TGraphicsLibrary library(libraryPath_);
    const QImage artistBitmap = library.Bitmap(BitmapName(ArtistIconNumber));
    const QImage albumBitmap = library.Bitmap(BitmapName(AlbumIconNumber));
    artist = artistBitmap.isNull() ? QPixmap() : QPixmap::fromImage(MakeTransparent(artistBitmap));
    album = albumBitmap.isNull() ? QPixmap() : QPixmap::fromImage(MakeTransparent(albumBitmap));
}

bool TPictureLibrary::LoadImageLists()
{
    // The lists are cleared first, so a failed load leaves them empty and Picture() returns null
    // pixmaps.
    mainList_.clear();
    treeList_.clear();
    const TGraphicsLibrary library(libraryPath_);
    if (!library.IsOpen())
        return false;
    mainList_.reserve(MainListSize);
    for (int number = 1; number <= MainListSize; ++number)
        mainList_.append(ListPicture(library.Bitmap(BitmapName(number))));
    // These indexes are valid because the list was just filled with MainListSize entries: numbers
    // 20 and 22 sit at indexes 19 and 21.
    treeList_.append(mainList_[AlbumNodeNumber - 1]);
    treeList_.append(mainList_[ArtistNodeNumber - 1]);
    return true;
}

QPixmap TPictureLibrary::Picture(int number) const
{
    if (number < 1 || number > mainList_.size())
        return {};
    return mainList_[number - 1];
}

QIcon TPictureLibrary::Icon(int number) const
{
    const QPixmap picture = Picture(number);
    return picture.isNull() ? QIcon() : QIcon(picture);
}
