/*
 * Builds a main window on a temporary application folder and hive for the playback tests, with a
 * library of two albums. The prompt hooks, the player lookup and the error sink are process-wide.
 * SetUp sets them and TearDown resets them, after closing the form. Every prompt is answered from
 * queues that fail on underflow, and TearDown fails the test if any error was collected and not
 * cleared. A test calls Start, or a subclass's StartWith, before using form. Helpers then show
 * albums or playlists, query command state and act out the edit dialog.
 */
#pragma once

// A main window on its own application folder and hive, with a small
// library: Alpha "2001 - First" (two tracks) and Beta "Gamma" (one track),
// questions answered by script, names entered in the edit dialog (or by
// script) and errors collected.

#include "app/LinuxPlayers.h"
#include "catalog/AlbumFile.h"
#include "catalog/LibraryIndex.h"
#include "commands/CommandGuard.h"
#include "commands/Commands.h"
#include "common/TestSupport.h"
#include "library/Edit.h"
#include "library/ImportDialogs.h"
#include "playback/PlaylistCommands.h"
#include "playback/PlaylistNameDialog.h"
#include "playback/PlaylistTree.h"
#include "shell/LibraryTree.h"
#include "shell/MainForm.h"
#include "shell/Program.h"
#include "shell/TrackView.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <deque>
#include <gtest/gtest.h>
#include <memory>
#include <stdexcept>

// Lets gtest print QString values in quotes in failure messages, instead of as raw bytes.
inline void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace PlaybackTest {

// Names and answers given in advance; every prompt is kept.
class TScriptedPrompts : public TPlaylistNameDialog, public TQuestion {
public:
    // Each prompt for a name takes the front entry. An empty optional in the queue is handed back
    // as is.
    std::deque<std::optional<QString>> Names;
    std::deque<bool> Answers;
    // Every prompt in order: "playlist", "heading: previous value", or the yes/no text.
    QStringList Asked;
    QStringList OfferedNames;

    void SetPlaylistNames(const QStringList &names) override { OfferedNames = names; }
    std::optional<QString> AskPlaylist() override
    {
        Asked << QStringLiteral("playlist");
        return Next();
    }
    std::optional<QString> AskNewName(const QString &heading, const QString &previousValue) override
    {
        Asked << heading + QStringLiteral(": ") + previousValue;
        return Next();
    }
    bool AskYesNo(const QString &text) override
    {
        Asked << text;
        if (Answers.empty())
            throw std::logic_error("unexpected question: " + text.toStdString());
        const bool answer = Answers.front();
        Answers.pop_front();
        return answer;
    }

private:
    std::optional<QString> Next()
    {
        if (Names.empty())
            throw std::logic_error("unexpected name prompt");
        auto name = Names.front();
        Names.pop_front();
        return name;
    }
};

// What the edit dialog showed when a command opened it.
struct TEditShowing {
    bool Shown = false;
    QString Page;
    QString Heading;
    QString Status;
    QString PreviousValue;
    QString Entry;
    QStringList Names;
    // It is read after the text is set but before Enter is pressed.
    bool SaveEnabled = false; // with the answer entered
};

class PlaybackWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // Every path below is built by concatenation, so root ends with a slash.
        root = dir.path() + QLatin1Char('/');
        appFolder = root + "app/";
        playlistFolder = appFolder + "playlist/";
        QDir().mkpath(appFolder + "database");
        QDir().mkpath(playlistFolder);
        CommandGuard::SetErrorSink([this](const QString &text) { errors.append(text); });
        // The first argument is left null, so names still come from the edit dialog until
        // ScriptNames. Yes/no questions come from prompts from the start.
        TPlaylistCommands::SetPrompts(nullptr, &prompts);
        // The players of this machine stay out of the tests: a first start
        // finds none and keeps "brak odtwarzacza".
        LinuxPlayers::TLookup nothing;
        nothing.FindExecutable = [](const QString &) { return QString(); };
        nothing.DesktopAudioHandler = [] { return std::optional<LinuxPlayers::TDesktopProgram>(); };
        // With no executable found and no desktop audio handler, first activation always settles
        // on no player, whatever this machine has installed.
        LinuxPlayers::SetLookup(nothing);

        firstFolder = root + "music/First/";
        gammaFolder = root + "music/Gamma/";
        AddTrack(firstFolder, "01 - Intro.mp3");
        AddTrack(firstFolder, "02 - Outro.mp3");
        AddTrack(gammaFolder, "01 - Gamma.mp3");
        TLibraryIndex index(appFolder + "database/database.tdb");
        index.AddEntry("Beta", "", "Gamma", gammaFolder);
        // Beta has an empty year, so its recent-albums text is "Beta (Gamma)".
        index.AddEntry("Alpha", "2001", "First", firstFolder);
    }
    void TearDown() override
    {
        TearDownForm();
        TPlaylistCommands::SetPrompts(nullptr, nullptr);
        LinuxPlayers::SetLookup(std::nullopt);
        CommandGuard::SetErrorSink({});
        EXPECT_TRUE(errors.isEmpty()) << errors.join(" | ").toStdString();
    }

    static void AddTrack(const QString &folder, const QString &name)
    {
        QDir().mkpath(folder);
        // QFile::copy does not overwrite, so a name already present keeps its old file.
        QFile::copy(TestSupport::DataPath("audio/lame-cbr-id3v1.mp3"), folder + name);
        // The copy is made owner-writable so that tests can write to it whatever the source's
        // permissions.
        QFile::setPermissions(folder + name, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }

    void Start()
    {
        TMainFormSetup setup;
        setup.AppFolder = appFolder;
        setup.HivePath = root + "config/Tonaris.reg";
        form = ComposeMainWindow(setup);
        // Animation is set to 0 before show and the first activation, and again before close.
        form->Info().Settings.Options.Animation = 0;
        form->show();
        form->RunFirstActivation();
    }
    void TearDownForm()
    {
        if (form) {
            form->Info().Settings.Options.Animation = 0;
            form->close();
            form.reset();
        }
    }

    // Names come from prompts.Names instead of the edit dialog.
    void ScriptNames() { TPlaylistCommands::SetPrompts(&prompts, &prompts); }

    // Triggers the command and plays the user at the edit dialog: the text
    // entered in the shown page's entry and Enter pressed; nothing: "Anuluj
    // zmiany".
    TEditShowing RunWithEdit(TCommandId id, const std::optional<QString> &text)
    {
        TEdit *edit = form->findChild<TEdit *>(QStringLiteral("Edit"));
        TEditShowing showing;
        if (edit == nullptr) {
            ADD_FAILURE() << "no edit dialog";
            return showing;
        }
        // The zero-delay timer fires inside the modal loop that the command starts for the dialog.
        // Until then the dialog's state is not there to read.
        QTimer::singleShot(0, edit, [&] {
            showing.Shown = edit->isVisible();
            showing.Page = edit->findChild<QStackedWidget *>("Pages")->currentWidget()->objectName();
            showing.Heading = edit->findChild<QLabel *>("NameHeading")->text();
            showing.Status = edit->findChild<QLabel *>("StatusLine")->text();
            showing.PreviousValue = edit->PreviousValue();
            auto *playlist = edit->findChild<QComboBox *>("NewPlaylist");
            for (int item = 0; item < playlist->count(); ++item)
                showing.Names << playlist->itemText(item);
            QLineEdit *entry =
                showing.Page == "PlaylistPage" ? playlist->lineEdit() : edit->findChild<QLineEdit *>("NewName");
            showing.Entry = entry->text();
            if (text) {
                entry->setText(*text);
                showing.SaveEnabled = edit->findChild<QAction *>("SaveAction")->isEnabled();
                QTest::keyClick(entry, Qt::Key_Return);
            } else {
                edit->findChild<QAction *>("CancelAction")->trigger();
            }
            // If Enter or Cancel left the dialog open, reject closes it, so Trigger returns.
            if (edit->isVisible())
                edit->reject();
        });
        EXPECT_TRUE(form->Commands().Trigger(id)) << CommandIdName(id);
        EXPECT_TRUE(showing.Shown);
        return showing;
    }

    TPlaylistTree *Tree() const { return static_cast<TPlaylistTree *>(form->PlaylistTree()); }
    TTrackView *View() const { return form->TrackView(); }
    bool Enabled(TCommandId id)
    {
        // Command state is recomputed on demand, so it is refreshed before it is read.
        form->UpdateCommands();
        return form->Command(id)->isEnabled();
    }
    // Lists the album in the library view and selects a row.
    void ShowAlbum(const QString &artist, const QString &album, int row = 0)
    {
        form->OpenLibraryView();
        // ASSERT in a void helper only leaves the helper. The test body goes on unless it checks
        // for fatal failures itself.
        ASSERT_TRUE(form->LibraryTree()->SelectTreeNode(artist, album));
        // A negative row leaves the view without a selection.
        if (row >= 0)
            View()->SelectRow(row);
    }
    // Opens the playlist view and selects the playlist.
    void ShowPlaylist(const QString &name)
    {
        ASSERT_TRUE(form->Commands().Trigger(TCommandId::PlaylistView));
        ASSERT_TRUE(Tree()->SelectName(name));
    }
    QStringList FileColumn() const
    {
        QStringList cells;
        for (int row = 0; row < View()->RowCount(); ++row)
            cells << View()->CellText(row, ColumnFileName);
        return cells;
    }

    QTemporaryDir dir;
    QString root;
    QString appFolder;
    QString playlistFolder;
    QString firstFolder;
    QString gammaFolder;
    QStringList errors;
    TScriptedPrompts prompts;
    std::unique_ptr<TMainForm> form;
};

} // namespace PlaybackTest
