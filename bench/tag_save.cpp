// The tag editor's save ("Zapisz zmiany") over a 20-track MP3 album with a
// cover in every track, all five boxes checked (year, artist, album, genre
// and comment into every track; number and title into the selected one),
// against the floor of any safe tag writer: per file one copy beside it,
// one TagLib open and save of the same fields on the copy, and a rename over
// the file.
//
// Run with --rounds=N (BenchRounds.h): every case in a process of its own,
// the cases interleaved, medians printed. --seconds=S sets the tracks'
// length (1 by default, as the benchmark library's tracks; 240 for a
// four-minute track of 192 kbit/s, 5.8 MB).
//
// Cases:
//   editor save       TTagEditing::Save with the album listed and every file
//                     parsed before (as the track view leaves them)
//   field by field    the same writes one field at a time, as the save made
//                     them before (one copy, save and read-back per field)
//   floor             per file: copy (copy_file_range, as the binding's copy
//                     on a file system without reflinks), TagLib MPEG open
//                     and save of the fields on the copy, rename
//   floor + flush     the same with the copy flushed to the disk before the
//                     rename and the folder after it, as the binding does

#include "BenchLibrary.h"
#include "BenchRounds.h"

#include "app/Application.h"
#include "app/MarlowInfo.h"
#include "app/Progress.h"
#include "audio/AudioLibrary.h"
#include "catalog/TrackRow.h"
#include "library/TagEditing.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <taglib/id3v2tag.h>
#include <taglib/mpegfile.h>
#include <taglib/textidentificationframe.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>

namespace {

constexpr int Tracks = 20;
int seconds = 1;

// Track, year, title, artist, album, genre, comment.
const TTagFields Entered{"01",      "2009",        "Nowy tytuł z polskimi literami", "Wykonawca Zażółć",
                         "Płyta B", "Trash Metal", "Komentarz do całej płyty"};

QString SourceFolder()
{
    return BenchLibrary::CacheFolder() + QStringLiteral("tag-save/album-%1s/").arg(seconds);
}

QString WorkFolder()
{
    return BenchLibrary::CacheFolder() + QStringLiteral("tag-save/work-%1/").arg(QCoreApplication::applicationPid());
}

QString TrackName(int n)
{
    return QStringLiteral("%1 - Utwór numer %1.mp3").arg(n, 2, 10, QLatin1Char('0'));
}

// The album, made once: the seed of the benchmark library (LAME CBR 192
// kbit/s, a 21 KB JPEG cover in its ID3v2 tag) with its audio repeated to
// the length asked, each track tagged as the library's are.
void MakeSource()
{
    const QString folder = SourceFolder();
    if (QFileInfo::exists(folder + QStringLiteral("complete")))
        return;
    const QString seeds = BenchLibrary::CacheFolder() + QStringLiteral("seeds/");
    BenchLibrary::Detail::MakeSeeds(seeds);
    const QString seed = seeds + QStringLiteral("cover-mp3-cbr.mp3");
    const QByteArray bytes = BenchLibrary::Detail::ReadAll(seed);
    long long audioStart = 0;
    long long audioEnd = bytes.size();
    {
        TagLib::MPEG::File file(QFile::encodeName(seed).constData());
        audioStart = file.firstFrameOffset();
        if (file.hasID3v1Tag())
            audioEnd -= 128;
    }
    const QByteArray audio = bytes.mid(audioStart, audioEnd - audioStart);
    QByteArray content = bytes.left(audioStart);
    for (int s = 0; s < seconds; ++s)
        content += audio;
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    const QString long_ = folder + QStringLiteral("seed.mp3");
    BenchLibrary::Detail::WriteAll(long_, content);
    for (int n = 1; n <= Tracks; ++n)
        BenchLibrary::Detail::WriteTrack(folder + TrackName(n), long_, QStringLiteral("Wykonawca Łódź"),
                                         QStringLiteral("Płyta A"), QStringLiteral("Utwór numer %1").arg(n), 1997, n,
                                         QStringLiteral("Rock"), QStringLiteral("Nagrano w Gdańsku"));
    QFile::remove(long_);
    BenchLibrary::Detail::WriteAll(folder + QStringLiteral("complete"), "1");
}

// A fresh copy of the album to write into.
void PrepareWork()
{
    MakeSource();
    const QString work = WorkFolder();
    QDir(work).removeRecursively();
    QDir().mkpath(work);
    for (int n = 1; n <= Tracks; ++n) {
        if (!QFile::copy(SourceFolder() + TrackName(n), work + TrackName(n)))
            std::abort();
        QFile::setPermissions(work + TrackName(n), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup);
    }
}

void RemoveWork()
{
    QDir(WorkFolder()).removeRecursively();
}

class TQuietEditor : public BenchLibrary::TQuietProgress, public TTagEditorViews {
public:
    void ShowProgress(bool) override {}
    void SetProgress(int) override {}
    void Finish() override {}
};

std::unique_ptr<TApplication> app;
TQuietEditor quiet;

// The album listed in the track view with the first track selected, every
// file parsed by the binding as the listing leaves it.
void ListAlbum()
{
    app = std::make_unique<TApplication>();
    TMarlowInfo &info = app->Info();
    info.Path.CurrentFolder = WorkFolder();
    info.Temp.Grid.CurrentTrackFile = TrackName(1);
    info.Settings.Options.ShowID3 = true;
    TTrackListing &tracks = app->Tracks();
    tracks.Clear();
    for (int n = 1; n <= Tracks; ++n) {
        TTrackRow row;
        row.Cells[ColumnFileName] = TrackName(n);
        row.Path = WorkFolder() + TrackName(n);
        tracks.AppendRow(row);
        app->AudioLibrary().Read(row.Path, QStringLiteral("mp3"));
    }
    tracks.SetSelectedRow(0);
}

TApplyToAll AllBoxes()
{
    return {true, true, true, true, true};
}

void EditorSave()
{
    TTagEditing editing(*app, quiet, quiet);
    editing.Save(Entered, AllBoxes());
}

void FieldByField()
{
    TAudioLibrary &audio = app->AudioLibrary();
    const QString mp3 = QStringLiteral("mp3");
    const QString selected = WorkFolder() + TrackName(1);
    bool ok = audio.DllWriteTrack(Entered.Track, selected, mp3) && audio.DllWriteTitle(Entered.Song, selected, mp3);
    for (int n = 1; n <= Tracks; ++n) {
        const QString path = WorkFolder() + TrackName(n);
        ok = audio.DllWriteYear(Entered.Year, path, mp3) && audio.DllWriteArtist(Entered.Artist, path, mp3) &&
             audio.DllWriteAlbum(Entered.Album, path, mp3) && audio.DllWriteGenre(Entered.Genre, path, mp3) &&
             audio.DllWriteComment(Entered.Comment, path, mp3) && ok;
    }
    if (!ok)
        std::abort();
}

TagLib::String Text(const QString &text)
{
    return TagLib::String(text.toStdString(), TagLib::String::UTF8);
}

// Per file: copy, TagLib open and save on the copy, rename.
void Floor(bool flush)
{
    const QByteArray folder = QFile::encodeName(WorkFolder());
    for (int n = 1; n <= Tracks; ++n) {
        const QByteArray path = QFile::encodeName(WorkFolder() + TrackName(n));
        const QByteArray copy = folder + "." + QFile::encodeName(TrackName(n)) + ".tmp";
        const int from = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
        const int to = ::open(copy.constData(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        struct stat st;
        if (from < 0 || to < 0 || ::fstat(from, &st) != 0)
            std::abort();
        loff_t in = 0, out = 0;
        while (in < st.st_size) {
            const ssize_t done = ::copy_file_range(from, &in, to, &out, size_t(st.st_size - in), 0);
            if (done <= 0)
                std::abort();
        }
        ::close(from);
        ::close(to);
        {
            TagLib::MPEG::File file(copy.constData());
            TagLib::ID3v2::Tag *tag = file.ID3v2Tag(true);
            if (n == 1) {
                tag->setTrack(Entered.Track.toUInt());
                tag->setTitle(Text(Entered.Song));
            }
            tag->setYear(Entered.Year.toUInt());
            tag->setArtist(Text(Entered.Artist));
            tag->setAlbum(Text(Entered.Album));
            tag->setGenre(Text(Entered.Genre));
            tag->setComment(Text(Entered.Comment));
            if (!file.save(TagLib::MPEG::File::ID3v2, TagLib::File::StripNone, TagLib::ID3v2::v3))
                std::abort();
        }
        if (flush) {
            const int fd = ::open(copy.constData(), O_RDWR | O_CLOEXEC);
            if (fd < 0 || ::fsync(fd) != 0)
                std::abort();
            ::close(fd);
        }
        if (::rename(copy.constData(), path.constData()) != 0)
            std::abort();
        if (flush) {
            const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            if (fd >= 0) {
                ::fsync(fd);
                ::close(fd);
            }
        }
    }
}

// The save left the fields in every file.
void CheckWritten()
{
    TAudioLibrary audio;
    for (int n = 1; n <= Tracks; ++n) {
        const TTrackInfo &info = audio.Read(WorkFolder() + TrackName(n), QStringLiteral("mp3"));
        if (info.Album != Entered.Album || info.Comment != Entered.Comment || info.Year != Entered.Year ||
            info.Genre != Entered.Genre || info.Artist != Entered.Artist) {
            std::fprintf(stderr, "track %d does not hold the fields: %s|%s|%s|%s|%s\n", n, qPrintable(info.Album),
                         qPrintable(info.Comment), qPrintable(info.Year), qPrintable(info.Genre),
                         qPrintable(info.Artist));
            std::abort();
        }
    }
    RemoveWork();
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    for (int i = 1; i < argc; ++i) {
        if (qstrncmp(argv[i], "--seconds=", 10) == 0)
            seconds = std::max(1, atoi(argv[i] + 10));
    }
    // The album is made before the rounds, not inside the first one.
    MakeSource();
    const auto prepareListed = [] {
        PrepareWork();
        ListAlbum();
    };
    const std::vector<BenchRounds::TCase> cases = {
        {"editor save", prepareListed, EditorSave, CheckWritten, false},
        {"field by field", prepareListed, FieldByField, CheckWritten, false},
        {"floor", PrepareWork, [] { Floor(false); }, CheckWritten, false},
        {"floor + flush", PrepareWork, [] { Floor(true); }, CheckWritten, false},
    };
    const std::vector<BenchRounds::TRatio> ratios = {
        {"editor save", "floor"}, {"editor save", "floor + flush"}, {"field by field", "floor"}};
    // --seconds goes to the children with the other arguments.
    return BenchRounds::Main(argc, argv, cases, ratios);
}
