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

std::unique_ptr<TMainForm> ComposeMainWindow(const TMainFormSetup &setup)
{
    auto form = std::make_unique<TMainForm>(setup);
    TMainForm &host = *form;
    std::vector<std::unique_ptr<TCommandSet>> sets;
    sets.push_back(std::make_unique<TFrameCommands>(host));
    sets.push_back(std::make_unique<TLibraryMaintenance>(host));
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
