// The import with its reading on worker threads against the import with
// everything on one thread: the same albums, files and questions in the
// same order, whatever the number of workers and how far they read ahead;
// and a stop ends the reading at once.
#include "ImportFakes.h"

#include "catalog/AlbumFile.h"
#include "library/AlbumImport.h"

#include <QDirIterator>
#include <QThread>

#include <map>
#include <vector>

using namespace ImportTest;
using TestSupport::ReadBytes;
using TestSupport::WriteBytes;

namespace {

// What a scan leaves for a user to see.
struct TOutcome {
    QByteArray Index;
    std::map<QString, QByteArray> DescriptionFiles; // by path
    QStringList Questions;                          // each page shown, with its edits
    QStringList Handled;                            // each album handled, with its facts
    QStringList Log;                                // progress, status text and busy state
    QString Error;

    bool operator==(const TOutcome &) const = default;
};

void PrintTo(const TOutcome &outcome, std::ostream *out)
{
    *out << "questions:\n"
         << outcome.Questions.join('\n').toStdString() << "\nhandled:\n"
         << outcome.Handled.join('\n').toStdString() << "\nindex:\n"
         << outcome.Index.toStdString() << "\nlog:\n"
         << outcome.Log.join('\n').toStdString() << "\nerror: " << outcome.Error.toStdString();
}

class ParallelImportTest : public LibraryFolderTest {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(LibraryFolderTest::SetUp());
        root = base + QStringLiteral("Muzyka/");
    }

    QString Folder(const QString &relative) const { return root + relative + QLatin1Char('/'); }

    // A collection with every kind of album the scan meets: complete tags,
    // two discs tagged alike (the second is asked about as a duplicate), an
    // album already in the library under another folder, no tags at all,
    // only an artist, a complete and an incomplete description file, a
    // folder whose files come in name order regardless of letter case, and
    // many plain albums around them.
    void MakeTree()
    {
        QDir(root).removeRecursively();
        QFile::remove(indexPath);
        WriteBytes(indexPath, IniBytes({"[Kult]", Key("2001", "Stary", "/gdzie/indziej/")}));
        AddTrack(Folder("A/Kult/1988 - Spokojnie"), "01.mp3", {"Kult", "Spokojnie", "Rock", 1988});
        AddTrack(Folder("A/Kult/2001 - Stary"), "01.mp3", {"Kult", "Stary", "Rock", 2001});
        AddTrack(Folder("A/Kult/1990 - Dwa/CD1"), "01.mp3", {"Kult", "Dwa", "Rock", 1990});
        AddTrack(Folder("A/Kult/1990 - Dwa/CD2"), "01.mp3", {"Kult", "Dwa", "Rock", 1990});
        AddTrack(Folder("B/Budka/Bez tagów"), "01.ogg");
        AddTrack(Folder("B/Budka/Tylko wykonawca"), "01.mp3", {"Budka", "", "", 0});
        AddTrack(Folder("C/Opisany"), "01.mp3", {"Z tagu", "Z tagu", "Pop", 2010});
        WriteBytes(Folder("C/Opisany") + "tonaris.tnv",
                   IniBytes({"[setup]", "Album=Z opisu", "Artist=Opis", "Year=1999", "Genre=Jazz"}));
        AddTrack(Folder("C/Niepełny"), "01.mp3", {"Lady Pank", "Mniej niż zero", "Rock", 1983});
        WriteBytes(Folder("C/Niepełny") + "tonaris.tnv", IniBytes({"[setup]", "Artist=Lady Pank"}));
        AddTrack(Folder("C/Kolejność"), "b.mp3", {"Drugi", "Nie ten", "", 2000});
        AddTrack(Folder("C/Kolejność"), "A.mp3", {"Pierwszy", "Ten", "", 2000});
        for (int i = 0; i < 24; ++i)
            AddTrack(Folder(QStringLiteral("D/Wykonawca %1/Płyta %2").arg(i % 5).arg(i)), "01.mp3",
                     {QStringLiteral("Wykonawca %1").arg(i % 5), QStringLiteral("Płyta %1").arg(i), "Rock",
                      unsigned(1990 + i % 3)});
    }

    // The answers, in the order the questions come.
    static std::deque<TAnswer> Answers()
    {
        return {
            {TAnswer::Skip},                           // 2001 - Stary: already in the library
            {TAnswer::Continue, "Budka", "Bez tagów"}, // no tags
            {TAnswer::Skip},                           // only an artist
            {TAnswer::Continue, {}, "Dwa (CD2)"},      // 1990 - Dwa/CD2: the title of CD1
        };
    }

    TOutcome Run(int workers, int readAhead, const std::function<void(TAlbumImport &)> &prepare = {})
    {
        MakeTree();
        host.Log.clear();
        host.MarlowInfo.Temp.ProgressPosition = 0; // the main window's reset, which the host only records
        TScriptedDialog dialog;
        dialog.Answers = Answers();
        TAlbumImport import(host.App, host, host, dialog, *cleanup);
        import.ReadWorkers = workers;
        import.ReadAhead = readAhead;
        TOutcome outcome;
        import.AlbumHandled = [&](const QString &folder, const TSearchAlbum &candidate, bool catalogued) {
            outcome.Handled << QStringList{folder, candidate.Artist, candidate.Album, candidate.Year, candidate.Genre,
                                           catalogued ? "written" : "skipped"}
                                   .join('|');
    };
    if (prepare)
        prepare(import);
    TImportOptions options;
    options.Root = root;
    options.Masks = {QStringLiteral("*.mp3"), QStringLiteral("*.ogg")};
    options.VerifyLibrary = false;
    outcome.Error = TestSupport::ErrorOf([&] { import.Scan(options); });
    outcome.Index = Index();
    QDirIterator files(root, {TAlbumFile::FileName}, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString path = files.next();
        outcome.DescriptionFiles[path] = ReadBytes(path);
    }
    for (const TShowing &shown : dialog.Shown)
        outcome.Questions << QStringList{shown.Duplicate ? "duplicate" : "parameters",
                                         shown.Folder,
                                         shown.PathParts.join('/'),
                                         shown.Artist,
                                         shown.Album,
                                         shown.Year}
                                 .join('|');
    outcome.Log = host.Log;
    EXPECT_TRUE(dialog.Answers.empty()) << "answers left: " << dialog.Answers.size();
    return outcome;
}

QString root;
}; // namespace

} // namespace

TEST_F(ParallelImportTest, WorkersChangeNothingOfWhatTheScanDoesOrAsks)
{
    const TOutcome serial = Run(0, 0);
    // The one-thread scan did what the tree asks for.
    ASSERT_TRUE(serial.Error.isEmpty()) << serial.Error.toStdString();
    ASSERT_EQ(serial.Questions.size(), 4);
    EXPECT_TRUE(serial.Questions[0].startsWith("duplicate|" + Folder("A/Kult/2001 - Stary")));
    EXPECT_TRUE(serial.Questions[3].startsWith("duplicate|" + Folder("A/Kult/1990 - Dwa/CD2")));
    EXPECT_TRUE(
        serial.Index.contains(CodePage::EncodeWindows1250("1990*Dwa (CD2)*" + Folder("A/Kult/1990 - Dwa/CD2"))));
    EXPECT_TRUE(serial.Index.contains("2000*Ten*"));
    EXPECT_EQ(serial.DescriptionFiles.at(Folder("C/Opisany") + "tonaris.tnv"),
              IniBytes({"[setup]", "Album=Z opisu", "Artist=Opis", "Year=1999", "Genre=Jazz"}));
    EXPECT_EQ(serial.Handled.size(), 33);

    // Workers from one to many, reading one album ahead up to all of them.
    const struct {
        int Workers;
        int ReadAhead;
    } cases[] = {{1, 1}, {2, 2}, {2, 64}, {8, 3}, {16, 1000}};
    for (const auto &c : cases) {
        const TOutcome parallel = Run(c.Workers, c.ReadAhead);
        EXPECT_EQ(parallel, serial) << c.Workers << " workers, " << c.ReadAhead << " ahead";
    }
}

TEST_F(ParallelImportTest, ATagChangedAfterItWasReadAheadIsReadAgain)
{
    // While the first plain album is handled, the tags of the last one
    // change: read ahead long before, its file is read again.
    const QString changed = Folder("D/Wykonawca 3/Płyta 23");
    const QString first = Folder("A/Kult/1988 - Spokojnie");
    const auto retagLater = [&](TAlbumImport &import) {
        const auto report = import.AlbumHandled;
        const auto retag = [report, first, changed](const QString &folder, const TSearchAlbum &candidate,
                                                    bool catalogued) {
            report(folder, candidate, catalogued);
            if (folder != first)
                return;
            // Time for the workers to have read every album ahead.
            QThread::msleep(300);
            AddTrack(changed, "01.mp3", {"Wykonawca 3", "Nowy tytuł", "Jazz", 2024});
        };
        import.AlbumHandled = retag;
    };
    const TOutcome serial = Run(0, 0, retagLater);
    EXPECT_TRUE(serial.Index.contains(CodePage::EncodeWindows1250("2024*Nowy tytuł*" + changed)));
    for (int workers : {1, 4})
        EXPECT_EQ(Run(workers, 1000, retagLater), serial) << workers << " workers";
}

TEST_F(ParallelImportTest, AStopEndsTheReadingAtOnce)
{
    // An album without tags comes first; "Przerwij" on its question ends the
    // scan. Of the 40 albums behind it only the few read ahead were read.
    AddTrack(Folder("Muzyka/A"), "01.mp3");
    for (int i = 0; i < 40; ++i)
        AddTrack(Folder(QStringLiteral("Muzyka/B/%1").arg(i, 2, 10, QLatin1Char('0'))), "01.mp3",
                 {"Wykonawca", QStringLiteral("Płyta %1").arg(i), "", 2000});
    TScriptedDialog dialog;
    dialog.Answers = {{TAnswer::Stop}};
    TAlbumImport import(host.App, host, host, dialog, *cleanup);
    import.ReadWorkers = 2;
    import.ReadAhead = 4;
    TImportOptions options;
    options.Root = root + "Muzyka/";
    options.Masks = {QStringLiteral("*.mp3")};
    options.VerifyLibrary = false;
    import.Scan(options);

    ASSERT_EQ(dialog.Shown.size(), 1u);
    EXPECT_FALSE(QFile::exists(indexPath));
    EXPECT_LE(import.TagReadsAhead(), 1 + import.ReadAhead);
    EXPECT_FALSE(host.Busy);

    // A stop asked for from outside after the third album: the same.
    dialog.Answers.clear();
    int handled = 0;
    const auto stopAfterThree = [&](const QString &, const TSearchAlbum &, bool) {
        ++handled;
        if (handled == 3)
            import.RequestStop();
    };
    import.AlbumHandled = stopAfterThree;
    options.Root = root + "Muzyka/B/";
    import.Scan(options);
    EXPECT_EQ(handled, 3);
    EXPECT_EQ(TLibraryIndex(indexPath).CountAlbums(), 3);
    EXPECT_LE(import.TagReadsAhead(), 3 + import.ReadAhead);
}

TEST_F(ParallelImportTest, QuestionsRewriteNoIndexAndTheRewritesStayFew)
{
    // Twenty two-disc albums tagged alike: twenty duplicate questions, and
    // the index is written once, at the end.
    std::deque<TAnswer> answers;
    for (int i = 0; i < 20; ++i) {
        const QString album = QStringLiteral("Płyta %1").arg(i, 2, 10, QLatin1Char('0'));
        for (const char *disc : {"CD1", "CD2"})
            AddTrack(Folder(QStringLiteral("W/%1/%2").arg(album, disc)), "01.mp3", {"Wykonawca", album, "", 2000});
        answers.push_back({TAnswer::Continue, {}, album + " (CD2)"});
    }
    TScriptedDialog dialog;
    dialog.Answers = answers;
    TAlbumImport import(host.App, host, host, dialog, *cleanup);
    import.IndexWriteIntervalMs = 60'000;
    TImportOptions options;
    options.Root = root;
    options.Masks = {QStringLiteral("*.mp3")};
    options.VerifyLibrary = false;
    import.Scan(options);

    EXPECT_EQ(dialog.Shown.size(), 20u);
    EXPECT_EQ(TLibraryIndex(indexPath).CountAlbums(), 40);
    EXPECT_EQ(import.IndexWrites(), 1);
}
