#include "library/AlbumImport.h"

#include "platform/Error.h"
#include "platform/LongOperation.h"

#include <QScopeGuard>

#include <utility>

#include "app/Application.h"
#include "app/MarlowInfo.h"
#include "app/Progress.h"
#include "audio/AudioLibrary.h"
#include "catalog/AlbumFile.h"
#include "catalog/LibraryIndex.h"
#include "catalog/LibraryIndexBatch.h"
#include "library/FolderWalk.h"
#include "library/LibraryCleanup.h"
#include "platform/TextChars.h"

#include <QtMath>

#include <algorithm>
#include <exception>

namespace {

// A name (artist, title, genre) as the import uses it, from tags or from the
// description file: line breaks and other control characters (C0, DEL, C1,
// the line and paragraph separators) become blanks, and a lone surrogate
// the replacement character, so a name can always be written to the index
// and the description file and shown on one line.
QString CleanName(const QString &name)
{
    QString clean = name;
    for (qsizetype i = 0; i < clean.size(); ++i) {
        const char16_t c = clean[i].unicode();
        if (c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0x2028 || c == 0x2029) {
            clean[i] = u' ';
        } else if (QChar::isHighSurrogate(c)) {
            if (i + 1 < clean.size() && clean[i + 1].isLowSurrogate())
                ++i;
            else
                clean[i] = QChar::ReplacementCharacter;
        } else if (QChar::isLowSurrogate(c)) {
            clean[i] = QChar::ReplacementCharacter;
        }
    }
    return clean;
}

// A name of only blanks is no name: such an artist would be the nameless
// part of the index, which the library tree cannot show.
QString NameOrNothing(const QString &name)
{
    const QString clean = CleanName(name);
    return TextChars::IsBlankName(clean) ? QString() : clean;
}

} // namespace

const QList<TImportFileType> &ImportFileTypes()
{
    static const QList<TImportFileType> types = {
        {"mp3", "*.mp3", true},
        {"wma", "*.wma", true},
        {"ogg", "*.ogg", true},
        {"mpc", "*.mpc", true},
        {"mpp", "*.mpp", false},
        {"mp+", "*.mp+", false},
        {"ape", "*.ape", false},
        {"flac", "*.flac", false},
        {"wav", "*.wav", false},
        {"aac", "*.aac", false},
        {"vqf", "*.vqf", false},
        {"ofr", "*.ofr", false},
        {"m4a", "*.m4a", true, &TSettings::FormatSearchValues::m4a},
        {"opus", "*.opus", true, &TSettings::FormatSearchValues::opus},
        {"wv", "*.wv", false, &TSettings::FormatSearchValues::wv},
        {"aif", "*.aif", false, &TSettings::FormatSearchValues::aif},
        {"aiff", "*.aiff", false, &TSettings::FormatSearchValues::aiff},
    };
    return types;
}

QStringList DefaultImportMasks(const TSettings::FormatSearchValues *formats)
{
    QStringList masks;
    for (const TImportFileType &type : ImportFileTypes())
        if (formats != nullptr && type.Flag != nullptr ? formats->*type.Flag : type.CheckedAtFirst)
            masks << QString::fromLatin1(type.Mask);
    return masks;
}

std::optional<QStringList> ImportMasksOf(const QStringList &captions)
{
    QStringList masks;
    for (const QString &caption : captions) {
        const auto &types = ImportFileTypes();
        const auto type = std::find_if(types.begin(), types.end(), [&](const TImportFileType &t) {
            return caption.compare(QLatin1String(t.Caption), Qt::CaseInsensitive) == 0;
        });
        if (type == types.end())
            return std::nullopt;
        masks << QString::fromLatin1(type->Mask);
    }
    return masks;
}

TAlbumImport::TAlbumImport(TApplication &app, TProgress &progress, TLibraryViews &views, TAlbumParametersDialog &dialog,
                           TLibraryCleanup &cleanup)
    : app_(app), progress_(progress), views_(views), dialog_(dialog), cleanup_(cleanup)
{
    trayTimer_.setSingleShot(true);
    trayTimer_.setInterval(5500);
    QObject::connect(&trayTimer_, &QTimer::timeout, [this] { TrayTimerFired(); });
}

TAlbumImport::~TAlbumImport() = default;

QStringList TAlbumImport::SplitFolderPath(const QString &folder)
{
    QStringList parts;
    QString normalized = folder;
    normalized.replace(QLatin1Char('\\'), QLatin1Char('/'));
    for (const QString &part : normalized.split(QLatin1Char('/'))) {
        const QString trimmed = part.trimmed();
        if (!trimmed.isEmpty())
            parts.append(trimmed);
    }
    return parts;
}

TSearchAlbum TAlbumImport::CompleteFromFolderPath(const TSearchAlbum &candidate, const QString &folder)
{
    const QStringList parts = SplitFolderPath(folder);
    TSearchAlbum completed = candidate;
    if (completed.Album.isEmpty() && !parts.isEmpty())
        completed.Album = parts.last();
    if (completed.Artist.isEmpty() && parts.size() >= 2)
        completed.Artist = parts[parts.size() - 2];
    return completed;
}

QString TAlbumImport::RefusedNamesText(const QStringList &shownPaths)
{
    QString text = QStringLiteral("Tych folderów i plików nie dodano do biblioteki: ich nazwy nie są zapisane w "
                                  "UTF-8, więc program nie może ich otworzyć. Zmień ich nazwy i dodaj albumy "
                                  "ponownie.");
    for (const QString &path : shownPaths.mid(0, MaxRefusedShown))
        text += QLatin1Char('\n') + path;
    if (shownPaths.size() > MaxRefusedShown)
        text += QStringLiteral("\n… i jeszcze ") + QString::number(shownPaths.size() - MaxRefusedShown);
    return text;
}

QString TAlbumImport::BalloonText(int artists, int albums)
{
    return QStringLiteral("W obecnej chwili w bibliotece programu skatalogowanych jest:\rwykonawców: ") +
           QString::number(artists) + QStringLiteral(", albumów: ") + QString::number(albums) + QStringLiteral(".");
}

QString TAlbumImport::CountingStatusText()
{
    return QStringLiteral("Sprawdzanie struktury podanego katalogu...");
}

void TAlbumImport::ResetProgress()
{
    TMarlowInfo &info = app_.Info();
    info.Temp.ProgressPosition = 0.0;
    info.Temp.ProgressStep = 0.0;
    progress_.SetProgress(0);
}

void TAlbumImport::Scan(const TImportOptions &options)
{
    TMarlowInfo &info = app_.Info();
    options_ = options;

    // The import window is hidden now, so nothing modal holds the main
    // window: the busy state keeps other commands out until the end.
    views_.ResetAlbumTotals();
    progress_.ShowStatusBarTemporarily(true);
    progress_.SetBusy(true);

    refused_.clear();
    LongOperation::Run(
        [&] {
            if (options.RemoveLibrary)
                cleanup_.DeleteLibrary();
            if (options.VerifyLibrary) {
                cleanup_.VerifyLibrary(TVerifyMode::Locations);
                progress_.SetBusy(true);
                ResetProgress();
            }

            progress_.ShowProgress(true);
            progress_.SetStatusText(CountingStatusText());
            progress_.ProcessEvents();

            folderCount_ = 0;
            info.Temp.SearchAlbum.LastAlbumFolder.clear();
            const TFolderWalk walk{TFileMasks(options.Masks)};
            batch_ = std::make_unique<TLibraryIndexBatch>(info.Path.LibraryIndexPath, IndexWriteIntervalMs);

            walk.Walk(options.Root, [this](const QString &) {
                ++folderCount_;
                return !StopRequested();
            });

            info.Temp.ProgressStep = folderCount_ > 0 ? 100.0 / folderCount_ : 0.0;

            walk.Walk(
                options.Root,
                [this, &info](const QString &folder) {
                    // A stop asked for from outside ends the scan here, between
                    // two album folders.
                    if (StopRequested())
                        return false;
                    info.Temp.ProgressPosition += info.Temp.ProgressStep;
                    progress_.SetProgress(qRound(info.Temp.ProgressPosition));
                    progress_.SetStatusText(folder);
                    progress_.ProcessEvents();
                    batch_->FlushIfDue();
                    return true;
                },
                [this](const QString &fileName, const QString &folder) { return HandleFile(fileName, folder); },
                [this](const QString &shownPath) { refused_ << shownPath; });
        },
        {// The albums of the last batch reach the index before the finishing
         // steps, after a stop and after an error too.
         [this] {
             if (batch_) {
                 const auto done = qScopeGuard([this] { batch_.reset(); });
                 batch_->Flush();
             }
         },
         [this] { Finish(); }});
    // Never passed over in silence: what could not be imported is named.
    if (!refused_.isEmpty())
        throw TError(RefusedNamesText(std::exchange(refused_, {})));
}

void TAlbumImport::Finish()
{
    TMarlowInfo &info = app_.Info();
    progress_.ShowProgress(false);
    progress_.ShowStatusBarTemporarily(false);
    progress_.SetBusy(false);
    views_.ResetViews(true, true);
    if (info.Settings.Options.ShowBallonHint) {
        const TLibraryIndex index(info.Path.LibraryIndexPath);
        views_.SetTrayIconActive(true);
        views_.ShowTrayBalloon(QStringLiteral("Tonaris"), BalloonText(index.CountArtists(), index.CountAlbums()), 1000);
        trayTimer_.start();
    }
}

void TAlbumImport::TrayTimerFired()
{
    trayTimer_.stop();
    views_.SetTrayIconActive(false);
    if (app_.Info().Settings.Options.Tray != 0)
        views_.SetTrayIconActive(true);
}

bool TAlbumImport::HandleFile(const QString &fileName, const QString &folder)
{
    TSearchAlbum &candidate = app_.Info().Temp.SearchAlbum;
    if (folder == candidate.LastAlbumFolder)
        return true;

    flags_.SkipAlbum = false;
    flags_.StopScan = true;
    candidate.Artist.clear();
    candidate.Album.clear();
    candidate.Year.clear();
    dialog_.ClearParametersPage();

    const TAlbumSetup setup = TAlbumFile(folder).ReadSetup();
    candidate.Artist = NameOrNothing(setup.Artist);
    candidate.Album = NameOrNothing(setup.Album);
    candidate.Year = setup.Year;
    candidate.Genre = CleanName(setup.Genre);

    if ((candidate.Artist.isEmpty() || candidate.Album.isEmpty()) && options_.ReadTags) {
        TAudioLibrary &audio = app_.AudioLibrary();
        const QString path = folder + fileName;
        const QString format = FormatKey(fileName);
        candidate.Artist = NameOrNothing(audio.DllReadArtist(path, format));
        candidate.Album = NameOrNothing(audio.DllReadAlbum(path, format));
        candidate.Year = audio.DllReadYear(path, format);
        candidate.Genre = CleanName(audio.DllReadGenre(path, format));
        if ((!candidate.Artist.isEmpty() || !candidate.Album.isEmpty()) && !CheckDuplicates(folder))
            return false;
    }

    if (!flags_.SkipAlbum) {
        if (!candidate.Artist.isEmpty() && !candidate.Album.isEmpty()) {
            flags_.StopScan = false;
        } else {
            FlushIndex();
            dialog_.ShowParametersPage(folder, SplitFolderPath(folder), candidate, flags_);
            if (flags_.StopScan)
                return false;
            if (!flags_.SkipAlbum && !CheckDuplicates(folder))
                return false;
        }
    }

    if (!flags_.SkipAlbum)
        WriteAlbum(folder);
    candidate.LastAlbumFolder = folder;
    if (AlbumHandled)
        AlbumHandled(folder, candidate, !flags_.SkipAlbum);
    return true;
}

bool TAlbumImport::CheckDuplicates(const QString &folder)
{
    TSearchAlbum &candidate = app_.Info().Temp.SearchAlbum;
    const QList<TIndexEntry> entries = ListAlbums(candidate.Artist);
    for (const TIndexEntry &entry : entries) {
        dialog_.FillDuplicatePage(candidate);
        // Year followed by title, letter case significant; the user's answer
        // is compared again with the same entry.
        while (entry.Year + entry.Album == candidate.Year + candidate.Album) {
            FlushIndex();
            dialog_.ShowDuplicatePage(folder, candidate, flags_);
            if (flags_.StopScan)
                return false;
            if (flags_.SkipAlbum)
                return true;
        }
    }
    return true;
}

void TAlbumImport::WriteAlbum(const QString &folder)
{
    const TSearchAlbum &candidate = app_.Info().Temp.SearchAlbum;
    TAlbumFile(folder).WriteSetup({candidate.Album, candidate.Artist, candidate.Year, candidate.Genre});
    if (batch_) {
        batch_->CatalogueAlbum(candidate.Artist, candidate.Year, candidate.Album, folder);
        batch_->FlushIfDue();
    } else {
        TLibraryIndex(app_.Info().Path.LibraryIndexPath)
            .CatalogueAlbum(candidate.Artist, candidate.Year, candidate.Album, folder);
    }
    // The description file is meant to be hidden. The file systems the
    // program meets here (ext4, btrfs, xfs, tmpfs) have no hidden attribute,
    // and hiding by a leading "." is not open to a file whose name is fixed,
    // so there is nothing to set.
}

QList<TIndexEntry> TAlbumImport::ListAlbums(const QString &artist) const
{
    if (batch_)
        return batch_->ListAlbums(artist);
    return TLibraryIndex(app_.Info().Path.LibraryIndexPath).ListAlbums(artist);
}

void TAlbumImport::FlushIndex()
{
    if (batch_)
        batch_->Flush();
}
