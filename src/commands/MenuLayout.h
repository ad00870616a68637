#pragma once

#include "commands/CommandIds.h"

#include <QHash>
#include <QString>
#include <vector>

class QAction;
class QMenu;
class QToolBar;
class TCommands;

// Where every command appears: the menus of the menu bar, both toolbars,
// the links of the view panel's pages and every popup, as tables of command
// identifiers. The same QAction serves every place; an alias (own caption,
// or the bold default item of a popup) follows its command.
struct TMenuEntry {
    enum TKind {
        Command, // the command's own action
        Alias,   // a second item of the command with Caption (bold when Bold)
        Separator,
        Submenu,        // Caption with Items; enabled while one of its items is
        SubmenuCommand, // the command's action opens a submenu its set fills
        DropDown,       // a toolbar button with Caption opening Items
    };
    TKind Kind = Command;
    TCommandId Id = TCommandId::Count;
    const char *Caption = nullptr; // UTF-8
    int Picture = 0;
    bool Bold = false;
    // A name under which Fill hands the item (or a submenu's menu action)
    // back, for views that show or hide it.
    const char *Tag = nullptr;
    // A submenu's objectName when it differs from its caption.
    const char *ObjectName = nullptr;
    std::vector<TMenuEntry> Items;
};
using TMenuTable = std::vector<TMenuEntry>;

// A heading or a link of a view panel page.
struct TLinkEntry {
    bool Heading = false;
    const char *Caption = nullptr;
    TCommandId Id = TCommandId::Count;
    int Picture = 0;
};

struct TMainMenu {
    const char *Title;
    const char *ObjectName;
    TMenuTable Items;
};

namespace MenuLayout {

const std::vector<TMainMenu> &MainMenus();
const TMenuTable &ToolBar();
const TMenuTable &PlaybackBar();
const std::vector<TLinkEntry> &StartPage();
const std::vector<TLinkEntry> &LibraryPage();
const std::vector<TLinkEntry> &PlaylistPage();
const TMenuTable &ArtistMenu();
const TMenuTable &AlbumMenu();
const TMenuTable &TrackMenu();
const TMenuTable &PlaylistMenu();
const TMenuTable &TrayMenu();
const TMenuTable &BarsMenu();
// The mini cover's menu (its first two items shown only while enabled).
const TMenuTable &CoverMenu();

using TTags = QHash<QString, QAction *>;

// Adds the table's items to the menu or bar. Submenus get the rule "enabled
// while one of their items is" in the registry; tagged items are put in tags.
void Fill(QMenu *menu, const TMenuTable &table, TCommands &commands, TTags *tags = nullptr);
void Fill(QToolBar *bar, const TMenuTable &table, TCommands &commands, TTags *tags = nullptr);

// Every identifier the tables name (with repeats).
std::vector<TCommandId> PlacedCommands();

} // namespace MenuLayout
