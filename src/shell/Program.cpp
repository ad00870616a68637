#include "shell/Program.h"

#include "library/CoverCommands.h"
#include "library/Edit.h"
#include "library/EditingCommands.h"
#include "library/LibraryMaintenance.h"
#include "library/RankingCommands.h"
#include "library/TagEditorCommands.h"
#include "playback/PlayerCommands.h"
#include "playback/PlaylistCommands.h"
#include "settings/HelpCommands.h"
#include "settings/OptionsCommands.h"
#include "shell/FrameCommands.h"
#include "summaries/SummaryCommands.h"

#include <QAction>
#include <QApplication>
#include <QDir>

namespace {

// The folder goes into the import window's folder field and the window opens
// through its command, as if "Dodaj albumy" had been chosen. While another
// modal window is up the folder only fills the field (when the import window
// is that window, it shows the folder at once).
void OpenImportOn(TMainForm &form, TLibraryMaintenance &library, const QString &folder)
{
    form.RunFirstActivation();
    TSearch &search = library.Search();
    QWidget *modal = QApplication::activeModalWidget();
    if (modal != nullptr && modal != &search)
        return;
    search.SetSearchPath(QDir::toNativeSeparators(folder));
    if (modal == nullptr)
        form.Command(TCommandId::AddAlbums)->trigger();
}

} // namespace

std::unique_ptr<TMainForm> ComposeMainWindow(const TMainFormSetup &setup, TImportOpener *importOpener)
{
    auto form = std::make_unique<TMainForm>(setup);
    TMainForm &host = *form;
    std::vector<std::unique_ptr<TCommandSet>> sets;
    sets.push_back(std::make_unique<TFrameCommands>(host));
    auto library = std::make_unique<TLibraryMaintenance>(host);
    if (importOpener) {
        *importOpener = [&host, maintenance = library.get()](const QString &folder) {
            OpenImportOn(host, *maintenance, folder);
        };
    }
    sets.push_back(std::move(library));
    auto editing = std::make_unique<TEditingCommands>(host);
    TEditingCommands &editingSet = *editing;
    sets.push_back(std::move(editing));
    sets.push_back(std::make_unique<TRankingCommands>(host, editingSet.EditDialog()));
    sets.push_back(std::make_unique<TTagEditorCommands>(host));
    sets.push_back(std::make_unique<TCoverCommands>(host));
    sets.push_back(std::make_unique<TPlaylistCommands>(host, editingSet.EditDialog()));
    sets.push_back(std::make_unique<TPlayerCommands>(host));
    sets.push_back(std::make_unique<TSummaryCommands>(host));
    sets.push_back(std::make_unique<TOptionsCommands>(host, host));
    sets.push_back(std::make_unique<THelpCommands>(host));
    form->InstallCommandSets(std::move(sets));
    return form;
}
