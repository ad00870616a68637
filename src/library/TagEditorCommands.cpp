#include "library/TagEditorCommands.h"

void TTagEditorCommands::CreateCommands(TCommands &commands)
{
    // Disabled until their windows are part of the program.
    AddPendingCommands(commands, {
        {TCommandId::TagEditor, "Edytor tagów", 48},
    });
}
