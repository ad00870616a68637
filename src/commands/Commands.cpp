/*
 * Keeps one QAction per TCommandId in byId_, and keeps entries_ in the order made, each action
 * paired with its enabling rule. Add creates an action owned by the window and routes its
 * triggered signal through CommandGuard::RunGuarded; Adopt registers an action made elsewhere.
 * Update evaluates every rule in entries_ order and runs before each Trigger and, once
 * UpdateWhenIdle is called, each time the event loop is about to wait. Aliases copy their
 * command's enabled state through its changed signal and have no rule of their own. Every command
 * must be made before Action, Alias or Trigger asks for it.
 */
#include "commands/Commands.h"

#include "commands/CommandGuard.h"
#include "commands/CommandSet.h"

#include <QAbstractEventDispatcher>
#include <QAction>
#include <QFont>
#include <QThread>

namespace {

// Must follow the enum's order exactly. The array is sized CommandCount, so a longer list fails to
// compile, and a shorter one leaves trailing null entries that CommandIdName reports as "?".
constexpr std::array<const char *, CommandCount> IdNames = {
    "OpenAlbumFolder",
    "Print",
    "RecentAlbums",
    "AlbumProperties",
    "TrackProperties",
    "Exit",
    "AddCover",
    "RenameTrack",
    "AlbumName",
    "ReleaseYear",
    "Artist",
    "Genre",
    "DeleteTrack",
    "RankingDetailed",
    "Ranking100",
    "Ranking90",
    "Ranking80",
    "Ranking70",
    "Ranking60",
    "Ranking50",
    "Ranking40",
    "Ranking30",
    "Ranking20",
    "Ranking10",
    "RankingNone",
    "LibraryView",
    "PlaylistView",
    "ViewPanelBar",
    "ToolBar",
    "PlaybackBar",
    "StatusBar",
    "ExpandAll",
    "CollapseAll",
    "StartPlayer",
    "PlayAlbum",
    "AddAlbum",
    "PlayRated50",
    "PlayRated60",
    "PlayRated70",
    "PlayRated80",
    "PlayRated90",
    "AddRated50",
    "AddRated60",
    "AddRated70",
    "AddRated80",
    "AddRated90",
    "PlaySelected",
    "AddSelected",
    "Play",
    "Pause",
    "Stop",
    "PreviousTrack",
    "NextTrack",
    "PlayerSetup",
    "AddAlbums",
    "DeleteLibrary",
    "RemoveStatistics",
    "RemoveStaleEntries",
    "NewPlaylist",
    "RenamePlaylist",
    "AddToPlaylist",
    "RemoveFromPlaylist",
    "ClearPlaylist",
    "DeletePlaylist",
    "GoToAlbum",
    "CoverWindow",
    "DeleteCover",
    "TagEditor",
    "AlbumSummary",
    "ArtistSummary",
    "LibrarySummary",
    "Themes",
    "Options",
    "HelpFaq",
    "ContactAuthor",
    "HomePage",
    "Forum",
    "CheckNewVersion",
    "About",
    "CopyArtistName",
    "CopyAlbumName",
    "RemoveFromLibrary",
    "CopyTrackName",
    "GoBack",
    "ShowWindow",
};

std::size_t Index(TCommandId id)
{
    return static_cast<std::size_t>(id);
}

} // namespace

const char *CommandIdName(TCommandId id)
{
    const std::size_t index = Index(id);
    // The bounds check also covers TCommandId::Count and any cast value: index 86 of 86 names
    // gives "?".
    return index < IdNames.size() && IdNames[index] ? IdNames[index] : "?";
}

// owner_ is both this registry's parent and the parent of every action Add or Alias makes.
TCommands::TCommands(QObject *owner) : QObject(owner), owner_(owner)
{
    setObjectName(QStringLiteral("Commands"));
}

TCommands::~TCommands() = default;

QAction *TCommands::Add(TCommandId id, const QString &caption, int picture, TRun run, TRule enabled)
{
    // The action belongs to the owner window, not to the registry.
    auto *action = new QAction(caption, owner_);
    action->setObjectName(caption);
    action->setProperty("picture", picture);
    // With an empty run, triggered is left unconnected, so triggering the action runs nothing
    // here.
    if (run)
        SetRunOf(action, std::move(run));
    Adopt(id, action, std::move(enabled));
    return action;
}

void TCommands::Adopt(TCommandId id, QAction *action, TRule enabled)
{
    // A duplicate stops the program before the first action is overwritten.
    if (byId_[Index(id)] != nullptr)
        qFatal("Command %s made twice", CommandIdName(id));
    byId_[Index(id)] = action;
    action->setProperty("commandId", static_cast<int>(id));
    // The order made is the order Update evaluates rules in, so a rule added later by AddRule sees
    // the states set by earlier rules in the same pass.
    entries_.push_back({action, std::move(enabled)});
}

void TCommands::SetRunOf(QAction *action, TRun run)
{
    // The run is moved into the lambda. The registry is the connection's context, so the
    // connection ends when the registry is destroyed.
    connect(action, &QAction::triggered, this, [run = std::move(run)] { CommandGuard::RunGuarded(run); });
}

QAction *TCommands::Action(TCommandId id) const
{
    // byId_ is zero-initialised, so an identifier no set made reads as null here.
    QAction *action = Index(id) < byId_.size() ? byId_[Index(id)] : nullptr;
    if (action == nullptr)
        qFatal("Command %s was never made", CommandIdName(id));
    return action;
}

bool TCommands::Has(TCommandId id) const
{
    return Index(id) < byId_.size() && byId_[Index(id)] != nullptr;
}

QList<TCommandId> TCommands::Missing() const
{
    QList<TCommandId> missing;
    for (std::size_t i = 0; i < CommandCount; ++i) {
        if (byId_[i] == nullptr)
            missing.append(static_cast<TCommandId>(i));
    }
    return missing;
}

bool TCommands::Trigger(TCommandId id)
{
    // Refreshes every rule first, so a call made right after a state change does not act on an
    // enabled flag from the last idle pass.
    Update();
    QAction *action = Action(id);
    if (!action->isEnabled())
        return false;
    action->trigger();
    return true;
}

QAction *TCommands::Alias(TCommandId id, const QString &caption, bool bold)
{
    QAction *source = Action(id);
    auto *alias = new QAction(caption, owner_);
    // Example: the alias "Właściwości" of a command captioned X is named "Właściwości (X)".
    alias->setObjectName(caption + QStringLiteral(" (") + source->objectName() + QLatin1Char(')'));
    alias->setProperty("picture", source->property("picture"));
    if (bold) {
        QFont font = alias->font();
        font.setBold(true);
        alias->setFont(font);
    }
    // Copies the state once now; the changed connection keeps it in step afterwards. Its context
    // is the alias, so the connection goes when the alias goes.
    alias->setEnabled(source->isEnabled());
    connect(source, &QAction::changed, alias, [alias, source] { alias->setEnabled(source->isEnabled()); });
    connect(alias, &QAction::triggered, source, &QAction::trigger);
    aliases_.append(alias);
    return alias;
}

void TCommands::AddRule(QAction *action, TRule enabled)
{
    entries_.push_back({action, std::move(enabled)});
}

QList<QAction *> TCommands::All() const
{
    QList<QAction *> actions;
    for (const TEntry &entry : entries_)
        actions.append(entry.Action);
    return actions;
}

void TCommands::Update()
{
    // Stops reentry when something reached from a rule or from setEnabled leads back here during a
    // pass.
    if (updating_)
        return;
    updating_ = true;
    for (TEntry &entry : entries_) {
        bool enabled = false;
        QString error;
        try {
            // An empty rule counts as disabled.
            enabled = entry.Enabled && entry.Enabled();
        } catch (const TError &failure) {
            error = failure.Message();
        } catch (const std::exception &failure) {
            error = QString::fromUtf8(failure.what());
        }
        // Calls setEnabled only on a real change, so an idle pass emits no changed signals and
        // aliases are not touched.
        if (entry.Action->isEnabled() != enabled)
            entry.Action->setEnabled(enabled);
        // A rule that fails leaves its command disabled and is reported once
        // (until it works again), after the update: a message box shown from
        // inside the idle update would run the event loop within it.
        if (!error.isEmpty() && !entry.Failed) {
            QMetaObject::invokeMethod(
                this, [error] { CommandGuard::ShowError(error); }, Qt::QueuedConnection);
        }
        // Failed follows the last pass. A rule that fails, fails, works and then fails again gives
        // two messages.
        entry.Failed = !error.isEmpty();
    }
    updating_ = false;
}

void TCommands::UpdateWhenIdle()
{
    // Does nothing if the thread has no dispatcher yet. UniqueConnection makes repeated calls
    // harmless.
    if (QAbstractEventDispatcher *dispatcher = QAbstractEventDispatcher::instance(thread()))
        connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this, &TCommands::Update, Qt::UniqueConnection);
}
