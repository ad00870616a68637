// The playlist file: any file is read (every entry, the lookup by path),
// then a series of additions and removals with any texts; an added track
// must be listed with the fields it was given and be found by its path, a
// removed one must be gone.
//
// Input: a step count byte, the steps (an operation byte and five texts),
// then the file.

#include "FuzzSupport.h"

#include "catalog/PlaylistFile.h"
#include "platform/Error.h"
#include "platform/ProfileFile.h"

namespace {

struct TTrack {
    QString Artist, Year, Album, Folder, FileName;

    QString Describe() const
    {
        return QStringList{Fuzz::Shown(Artist), Fuzz::Shown(Year), Fuzz::Shown(Album), Fuzz::Shown(Folder),
                           Fuzz::Shown(FileName)}
            .join(u' ');
    }
};

// A name the profile layer reads as empty: blank up to its first NUL.
bool IsBlankName(const QString &name)
{
    for (QChar c : name) {
        if (c.unicode() == 0)
            return true;
        if (c != u' ' && c != u'\t' && c != u'\v' && c != u'\f' && c != u'\r' && c.unicode() != 0x1A)
            return false;
    }
    return true;
}

// The section's entries for the track: written exactly, and the same key in
// another letter case (which a write leaves as it stands).
int Listed(const TPlaylistFile &file, const TTrack &track, bool exactly)
{
    const QString key = MakePlaylistKey(track.Year, track.Album, track.Folder, track.FileName).trimmed();
    int count = 0;
    for (const TPlaylistEntry &entry : file.ListEntries(track.Artist)) {
        if (exactly)
            count += entry.Year == track.Year && entry.Album == track.Album && entry.Folder == track.Folder &&
                     entry.FileName == track.FileName;
        else
            count += entry.Key.trimmed().toCaseFolded() == key.toCaseFolded();
    }
    return count;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    Fuzz::TInput input(data, size);
    struct TStep {
        uint8_t Operation;
        TTrack Track;
    };
    QList<TStep> steps;
    const int count = input.Byte() % 8;
    for (int i = 0; i < count; ++i) {
        TStep step;
        step.Operation = input.Byte();
        step.Track = {input.Text(), input.Text(), input.Text(), input.Text(), input.Text()};
        steps.append(step);
    }
    const QByteArray bytes = input.Rest();

    const QString path = Fuzz::ScratchFolder() + QStringLiteral("lista.tnp");
    Fuzz::WriteFile(path, bytes);
    TProfileFile::DropCache();
    TPlaylistFile playlist(path);
    for (const TPlaylistEntry &entry : playlist.ListAllEntries()) {
        const auto found = playlist.FindPlaylistEntry(entry.Path());
        FUZZ_CHECK(found && found->Path() == entry.Path(), Fuzz::Shown(entry.Path()));
    }

    for (const TStep &step : steps) {
        const TTrack &t = step.Track;
        try {
            switch (step.Operation % 3) {
            case 0: {
                // A key of another letter case already there stays as it is.
                const bool variant = Listed(playlist, t, false) > 0 && Listed(playlist, t, true) == 0;
                playlist.AddEntry(t.Artist, t.Year, t.Album, t.Folder, t.FileName);
                TProfileFile::DropCache();
                // The artists of a playlist are the index's, never a name
                // that is blank once trimmed (no section of the file).
                if (variant || IsBlankName(t.Artist))
                    break;
                FUZZ_CHECK(Listed(playlist, t, true) >= 1, QStringLiteral("added ") + t.Describe());
                const auto found = playlist.FindPlaylistEntry(t.Folder + t.FileName);
                FUZZ_CHECK(found && found->Path() == t.Folder + t.FileName,
                           QStringLiteral("not found: ") + t.Describe());
                break;
            }
            case 1: {
                // (A key the file holds twice loses one line per removal.)
                const bool once = Listed(playlist, t, false) <= 1;
                playlist.RemoveTrack(t.Artist, t.Year, t.Album, t.Folder, t.FileName);
                TProfileFile::DropCache();
                FUZZ_CHECK(!once || Listed(playlist, t, false) == 0, QStringLiteral("removed ") + t.Describe());
                break;
            }
            default:
                playlist.EraseSection(t.Artist);
                break;
            }
        } catch (const TError &) {
            // A name the file cannot hold (a line break in the artist).
        }
    }
    return 0;
}
