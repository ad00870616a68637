/*
 * Connects the tag editor dialog to the tag model and serves as the model's views (tags_ gets this
 * object). Opening the editor reads the current track's file and tags into the dialog and runs it
 * modally. Its save and load signals come back to SaveTags and LoadFromLibrary. During a save, the
 * model reports through ShowProgress, SetProgress and Finish.
 */
#include "library/TagEditorCommands.h"

#include "app/MarlowInfo.h"
#include "audio/AudioLibrary.h"
#include "audio/GenreTable.h"
#include "catalog/TrackRow.h"
#include "commands/CommandGuard.h"
#include "commands/Commands.h"
#include "commands/FrameHost.h"
#include "library/TagEditor.h"

#include <QEventLoop>
#include <QProgressBar>
#include <QTimer>

TTagEditorCommands::TTagEditorCommands(TFrameHost &host)
    : host_(host), editor_(new Teditor(host.Window())), tags_(host.App(), host, *this)
{
    host.AddBusyWidget(editor_);
    QObject::connect(editor_, &Teditor::SaveRequested, editor_, [this] { SaveTags(); });
    QObject::connect(editor_, &Teditor::LoadRequested, editor_, [this] { LoadFromLibrary(); });
}

void TTagEditorCommands::CreateCommands(TCommands &commands)
{
    commands.Add(
        TCommandId::TagEditor, QStringLiteral("Edytor tagów"), 48, [this] { OpenEditor(); },
        [this] { return CanEditTags(); });
}

void TTagEditorCommands::FirstActivation()
{
    editor_->SetGenreNames(GenreNames());
}

bool TTagEditorCommands::CanEditTags() const
{
    if (!host_.Tracks().HasSelection())
        return false;
    const QString format = FormatKey(host_.Info().Temp.Grid.CurrentTrackFile);
    // Any other format, an empty key included, is editable.
    return format != QLatin1String("wma") && format != QLatin1String("vqf") && format != QLatin1String("wav");
}

void TTagEditorCommands::OpenEditor()
{
    editor_->SetFileName(host_.Info().Temp.Grid.CurrentTrackFile);
    editor_->SetTagLabels(tags_.HasTag(0), tags_.HasTag(1), tags_.HasTag(2));
    editor_->SetFields(tags_.Read());
    editor_->exec();
}

void TTagEditorCommands::LoadFromLibrary()
{
    const TMarlowInfo &info = host_.Info();
    TTagFields fields = editor_->Fields();
    const TTrackListing &tracks = host_.Tracks();
    const int row = tracks.SelectedRow();
    // Track number and title come from the selected row's cells without their first character;
    // with no selected row they are emptied.
    fields.Track = row >= 0 ? tracks.CellText(row, ColumnNumber).mid(1) : QString();
    fields.Year = info.Album.CurrentYear;
    fields.Song = row >= 0 ? tracks.CellText(row, ColumnTitle).mid(1) : QString();
    fields.Artist = info.Album.CurrentArtist;
    fields.Album = info.Album.CurrentAlbum;
    fields.Genre = info.Album.CurrentGenre;
    editor_->SetFields(fields);
}

void TTagEditorCommands::SaveTags()
{
    // A save request while the editor is disabled does nothing.
    if (!editor_->isEnabled())
        return;
    const TTagFields fields = editor_->Fields();
    const TApplyToAll boxes = editor_->Boxes();
    // The save runs under the guard so that the accept below still closes the editor when it
    // fails.
    CommandGuard::RunGuarded([&] { tags_.Save(fields, boxes); });
    editor_->accept();
}

void TTagEditorCommands::ShowProgress(bool visible)
{
    editor_->ProgressBar()->setVisible(visible);
}

void TTagEditorCommands::SetProgress(int percent)
{
    editor_->ProgressBar()->setValue(percent);
}

void TTagEditorCommands::Finish()
{
    // The dialog stays for FinalPauseMs while the progress bar shows its final value, processing
    // events but not user input; zero or less skips the pause.
    if (FinalPauseMs > 0) {
        QEventLoop wait;
        QTimer::singleShot(FinalPauseMs, &wait, &QEventLoop::quit);
        wait.exec(QEventLoop::ExcludeUserInputEvents);
    }
    // The apply-to-all boxes are cleared after every save.
    editor_->SetBoxes({});
    editor_->repaint();
}
