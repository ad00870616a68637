// The album description file: any file is read (setup keys, play count,
// rankings), then a series of the writes the program makes; every write must
// read back as written, through the same object and after a fresh parse.
//
// Input: a step count byte, the steps (an operation byte, texts and a
// number), then the file.

#include "FuzzSupport.h"

#include "catalog/AlbumFile.h"
#include "platform/Error.h"
#include "platform/ProfileFile.h"

namespace {

QString Describe(const TAlbumSetup &setup)
{
    return QStringList{Fuzz::Shown(setup.Album), Fuzz::Shown(setup.Artist), Fuzz::Shown(setup.Year),
                       Fuzz::Shown(setup.Genre)}
        .join(u' ');
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // TInput is read strictly in order: the step count byte first, then each step's fields, and
    // whatever is left becomes the album file.
    Fuzz::TInput input(data, size);
    struct TStep {
        uint8_t Operation;
        QString A, B, C, D;
        uint32_t Number;
    };
    QList<TStep> steps;
    // The count is between 0 and 7; for example, a first byte of 13 gives 5 steps.
    const int count = input.Byte() % 8;
    for (int i = 0; i < count; ++i)
        steps.append({input.Byte(), input.Text(), input.Text(), input.Text(), input.Text(), input.Number()});
    // Everything after the last step is the file, which may be empty; the initial reads must cope
    // with any bytes.
    const QByteArray bytes = input.Rest();

    const QString folder = Fuzz::ScratchFolder();
    Fuzz::WriteFile(folder + TAlbumFile::FileName, bytes);
    // The cached parse is dropped so that the album reads the bytes just written, not any earlier
    // parse held for the same path.
    TProfileFile::DropCache();
    TAlbumFile album(folder);
    // These reads only exercise the parser on arbitrary bytes, so their results are ignored.
    album.ReadSetup();
    album.AlbumPlayCountText();
    for (const TStoredRanking &ranking : album.ListRankings())
        album.ReadRanking(ranking.FileName);

    for (const TStep &step : steps) {
        try {
            // Each operation byte maps to one of six cases; for example, 8 selects case 2, and 5,
            // 11, 17 and so on reach the default case.
            switch (step.Operation % 6) {
            case 0: {
                const TAlbumSetup setup{step.A, step.B, step.C, step.D};
                album.WriteSetup(setup);
                // This first check may be answered from the cached parse. The check after
                // DropCache forces a parse of the file on disk.
                FUZZ_CHECK(album.ReadSetup() == setup,
                           Describe(setup) + QStringLiteral(" read ") + Describe(album.ReadSetup()));
                TProfileFile::DropCache();
                FUZZ_CHECK(album.ReadSetup() == setup,
                           Describe(setup) + QStringLiteral(" read fresh ") + Describe(album.ReadSetup()));
                break;
            }
            case 1: {
                // The single changes of the attribute editing.
                void (TAlbumFile::*writes[])(const QString &) = {&TAlbumFile::WriteAlbum, &TAlbumFile::WriteArtist,
                                                                 &TAlbumFile::WriteYear, &TAlbumFile::WriteGenre};
                QString (TAlbumFile::*reads[])() const = {&TAlbumFile::ReadAlbum, &TAlbumFile::ReadArtist,
                                                          &TAlbumFile::ReadYear, &TAlbumFile::ReadGenre};
                // The same index selects both the writer and the reader, so a field is read back
                // through its own accessor; for example, Number 6 gives 2, the year.
                const int field = int(step.Number % 4);
                (album.*writes[field])(step.A);
                TProfileFile::DropCache();
                FUZZ_CHECK((album.*reads[field])() == step.A,
                           QStringLiteral("field %1 := %2 read %3")
                               .arg(field)
                               .arg(Fuzz::Shown(step.A), Fuzz::Shown((album.*reads[field])())));
                break;
            }
            case 2: {
                if (step.A.isEmpty())
                    break; // a track always has a file name
                // The number is reinterpreted as signed; for example, 4294967295 is stored as -1
                // and must read back as -1.
                album.WriteRanking(step.A, int32_t(step.Number));
                TProfileFile::DropCache();
                FUZZ_CHECK(album.ReadRanking(step.A) == int32_t(step.Number),
                           QStringLiteral("ranking of %1 := %2 read %3")
                               .arg(Fuzz::Shown(step.A))
                               .arg(int32_t(step.Number))
                               .arg(album.ReadRanking(step.A)));
                bool listed = false;
                for (const TStoredRanking &ranking : album.ListRankings())
                    listed = listed || ranking.FileName.compare(step.A, Qt::CaseInsensitive) == 0;
                FUZZ_CHECK(listed, QStringLiteral("ranking of %1 is not listed").arg(Fuzz::Shown(step.A)));
                break;
            }
            case 3: {
                // The check is done in unsigned arithmetic so the increment wraps predictably; for
                // example, a count read as -1 gives 4294967295 here, and the next read must be 0.
                const uint32_t before = uint32_t(album.ReadPlayCount());
                album.RaisePlayCount();
                TProfileFile::DropCache();
                FUZZ_CHECK(uint32_t(album.ReadPlayCount()) == before + 1,
                           QStringLiteral("%1 raised reads %2").arg(int32_t(before)).arg(album.ReadPlayCount()));
                break;
            }
            // Deletion, pruning and erasing are not checked here; they only must not crash or
            // throw anything other than TError.
            case 4:
                album.DeleteRanking(step.A);
                break;
            default:
                album.PruneRankings();
                album.EraseStatistics();
                break;
            }
        } catch (const TError &) {
            // A file the layer cannot write (a folder in its place, ...).
        }
    }
    return 0;
}
