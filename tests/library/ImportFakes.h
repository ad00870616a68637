#pragma once

// Recording stand-ins for the main window and scripted stand-ins for the
// user, shared by the import and clean-up tests, and the fixture tree
// helpers.

#include "app/MarlowInfo.h"
#include "app/Progress.h"
#include "audio/AudioLibrary.h"
#include "common/RecordingHost.h"
#include "common/TestSupport.h"
#include "library/ImportDialogs.h"
#include "library/LibraryCleanup.h"
#include "platform/CodePage.h"
#include "platform/HiveRegistry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QTemporaryDir>

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <stdexcept>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <taglib/fileref.h>
#include <taglib/tag.h>

#include <gtest/gtest.h>

namespace ImportTest {

// The main window with the views the import and clean-up reach.
class TRecordingHost : public ::TRecordingHost, public TLibraryViews {
public:
    int ResetViewsCount = 0;

    void ResetAlbumTotals() override { Log << QStringLiteral("reset album totals"); }
    void ResetViews(bool rebuildTrees, bool clearAlbum) override
    {
        ++ResetViewsCount;
        Log << QStringLiteral("reset views %1 %2").arg(rebuildTrees).arg(clearAlbum);
    }
    QString StatusText() const override { return Status; }
    void ShowStartPage() override { Log << QStringLiteral("start page"); }
    void DeleteSelectedNode(bool withParent) override { Log << QStringLiteral("delete node %1").arg(withParent); }
    void SetTrayIconActive(bool active) override { Log << QStringLiteral("tray %1").arg(active); }
    void ShowTrayBalloon(const QString &title, const QString &text, int milliseconds) override
    {
        Log << QStringLiteral("balloon %1 %2 %3").arg(title, text).arg(milliseconds);
    }
};

// The user's answer on one showing of the parameters or the duplicate page.
struct TAnswer {
    enum TAction { Continue, Skip, Stop, CloseWindow };
    TAnswer(TAction action = Continue, std::optional<QString> artist = {}, std::optional<QString> album = {},
            std::optional<QString> year = {})
        : Action(action), Artist(std::move(artist)), Album(std::move(album)), Year(std::move(year))
    {}
    TAction Action = Continue;
    // Texts typed into the visible page's edits (nothing: left as shown).
    std::optional<QString> Artist;
    std::optional<QString> Album;
    std::optional<QString> Year;
};

// What a page showed when it came up.
struct TShowing {
    bool Duplicate = false;
    QString Folder;              // the status line: the folder of the album asked about
    QStringList PathParts;       // parameters page: its list
    QString Artist, Album, Year; // the edits
};

// The album parameters dialog with the user's answers given in advance. It
// keeps the dialog's rules: the edits it shows, the flags each answer sets,
// "Kontynuuj wyszukiwanie" only with artist and album filled in (blanks
// alone count as empty), and a required edit found empty sets StopScan.
class TScriptedDialog : public TAlbumParametersDialog {
public:
    std::deque<TAnswer> Answers;
    std::vector<TShowing> Shown;
    QString ArtistEdit, AlbumEdit, YearEdit;          // parameters page
    QString DupArtistEdit, DupAlbumEdit, DupYearEdit; // duplicate page
    QStringList PathList;

    void ClearParametersPage() override
    {
        ArtistEdit.clear();
        AlbumEdit.clear();
        YearEdit.clear();
        PathList.clear();
    }
    void ShowParametersPage(const QString &folder, const QStringList &pathParts, TSearchAlbum &candidate,
                            TScanFlags &flags) override
    {
        PathList = pathParts;
        Shown.push_back({false, folder, pathParts, ArtistEdit, AlbumEdit, YearEdit});
        Answer(ArtistEdit, AlbumEdit, YearEdit, candidate, flags);
    }
    void FillDuplicatePage(const TSearchAlbum &candidate) override
    {
        DupArtistEdit = candidate.Artist;
        DupAlbumEdit = candidate.Album;
        DupYearEdit = candidate.Year;
    }
    void ShowDuplicatePage(const QString &folder, TSearchAlbum &candidate, TScanFlags &flags) override
    {
        Shown.push_back({true, folder, {}, DupArtistEdit, DupAlbumEdit, DupYearEdit});
        Answer(DupArtistEdit, DupAlbumEdit, DupYearEdit, candidate, flags);
    }

private:
    void Answer(QString &artist, QString &album, QString &year, TSearchAlbum &candidate, TScanFlags &flags)
    {
        if (Answers.empty())
            throw std::logic_error("the dialog was shown once more than the script expects");
        const TAnswer answer = Answers.front();
        Answers.pop_front();
        // An edit of only blanks counts as empty.
        const auto incomplete = [&] { return artist.trimmed().isEmpty() || album.trimmed().isEmpty(); };
        if (incomplete())
            flags.StopScan = true;
        if (answer.Artist)
            artist = *answer.Artist;
        if (answer.Album)
            album = *answer.Album;
        if (answer.Year)
            year = *answer.Year;
        if (incomplete())
            flags.StopScan = true;
        switch (answer.Action) {
        case TAnswer::Continue:
            if (incomplete())
                throw std::logic_error("\"Kontynuuj wyszukiwanie\" is disabled with an empty edit");
            candidate.Artist = artist;
            candidate.Album = album;
            candidate.Year = year;
            flags.StopScan = false;
            break;
        case TAnswer::Skip:
            flags.SkipAlbum = true;
            flags.StopScan = false;
            break;
        case TAnswer::Stop:
            flags.StopScan = true;
            break;
        case TAnswer::CloseWindow:
            break;
        }
    }
};

// Yes/No questions answered in advance; every question asked is kept.
class TScriptedQuestion : public TQuestion {
public:
    std::deque<bool> Answers;
    QStringList Asked;

    bool AskYesNo(const QString &text) override
    {
        Asked << text;
        if (Answers.empty())
            throw std::logic_error("unexpected question: " + text.toStdString());
        const bool answer = Answers.front();
        Answers.pop_front();
        return answer;
    }
};

// ---------------------------------------------------------------------------
// Fixture trees
// ---------------------------------------------------------------------------

struct TTags {
    QString Artist, Album, Genre;
    unsigned Year = 0;
};

// The small real audio file of the extension the trees are made of
// (tests/data/audio/tiny.<extension>, made by make-fixtures.sh).
inline QString FixtureAudio(const QString &extension)
{
    return TestSupport::DataPath(QStringLiteral("audio/tiny.") + extension);
}

// Copies a fixture audio file of the file's type into the folder (created
// when missing) and gives it the tags.
inline void AddTrack(const QString &folder, const QString &fileName, const TTags &tags = {})
{
    QDir().mkpath(folder);
    const QString path = QDir(folder).filePath(fileName);
    const QString extension = QFileInfo(fileName).suffix().toLower();
    QFile::remove(path);
    if (!QFile::copy(FixtureAudio(extension), path))
        throw std::runtime_error("cannot copy fixture to " + path.toStdString());
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    TagLib::FileRef file(QFile::encodeName(path).constData());
    if (file.isNull() || file.tag() == nullptr)
        throw std::runtime_error("TagLib cannot open " + path.toStdString());
    TagLib::Tag *tag = file.tag();
    tag->setArtist(TagLib::String(tags.Artist.toStdString(), TagLib::String::UTF8));
    tag->setAlbum(TagLib::String(tags.Album.toStdString(), TagLib::String::UTF8));
    tag->setGenre(TagLib::String(tags.Genre.toStdString(), TagLib::String::UTF8));
    tag->setYear(tags.Year);
    file.save();
}

// The bytes of an INI file: the lines joined with CR LF, a final CR LF, in
// Windows-1250.
inline QByteArray IniBytes(const QStringList &lines)
{
    QString text;
    for (const QString &line : lines)
        text += line + QStringLiteral("\r\n");
    return CodePage::EncodeWindows1250(text);
}

// Sets or clears the immutable flag (a file or folder that not even root
// may change); false when the file system or the rights do not allow it.
inline bool SetImmutable(const QString &path, bool on)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    int flags = 0;
    bool ok = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    if (ok) {
        flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
        ok = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    ::close(fd);
    return ok;
}

// Clears the immutable flag again when the scope ends.
class TImmutableScope {
public:
    explicit TImmutableScope(QString path) : path_(std::move(path)), set_(SetImmutable(path_, true)) {}
    ~TImmutableScope()
    {
        if (set_)
            SetImmutable(path_, false);
    }
    bool IsSet() const { return set_; }

private:
    QString path_;
    bool set_;
};

// The application folder of a library test: a temporary folder (base, ending
// in the separator) with app/database/database.tdb as the library index, the
// host pointed at it with balloon hints off, the hive and the clean-up made.
class LibraryFolderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(temp.isValid());
        base = temp.path() + QLatin1Char('/');
        QDir().mkpath(base + QStringLiteral("app/database"));
        indexPath = base + QStringLiteral("app/database/database.tdb");
        host.MarlowInfo.Path.LibraryIndexPath = indexPath;
        host.MarlowInfo.Settings.Options.ShowBallonHint = false;
        registry = std::make_unique<THiveRegistry>(base + QStringLiteral("Tonaris.reg"));
        cleanup = std::make_unique<TLibraryCleanup>(host.App, host, host, question, *registry);
        cleanup->FinalPauseMs = 0;
    }

    // A key line of the index.
    static QString Key(const QString &year, const QString &album, const QString &folder)
    {
        return year + '*' + album + '*' + folder + "*=";
    }
    QByteArray Index() const { return TestSupport::ReadBytes(indexPath); }

    QTemporaryDir temp;
    QString base;
    QString indexPath;
    TRecordingHost host;
    TScriptedQuestion question;
    std::unique_ptr<THiveRegistry> registry;
    std::unique_ptr<TLibraryCleanup> cleanup;
};

} // namespace ImportTest
