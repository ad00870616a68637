/*
 * Describes each menu, toolbar, popup and view-panel page as a table of entries, built once in
 * function-local statics by small builders. Fill turns a table into actions through TCommands: a
 * command entry reuses the command's single QAction, an alias gets a fresh action that follows it,
 * and a submenu gets a new QMenu that is filled recursively and given an enabling rule in the
 * registry. Every command a table names must already have been made, because TCommands::Action
 * stops the program otherwise. PlacedCommands walks every table and page to list the identifiers
 * placed.
 */
#include "commands/MenuLayout.h"

#include "commands/Commands.h"
#include "widgets/ControlName.h"

#include <QAction>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>

#include <algorithm>

namespace {

using Id = TCommandId;

// An entry made without an identifier keeps TCommandId::Count, which marks it as naming no
// command.
TMenuEntry C(Id id, const char *tag = nullptr)
{
    TMenuEntry entry;
    entry.Id = id;
    entry.Tag = tag;
    return entry;
}

// Bold marks the default item of a popup. The tag, when given, hands the alias back through Fill's
// tags.
TMenuEntry A(Id id, const char *caption, bool bold = false, const char *tag = nullptr)
{
    TMenuEntry entry = C(id, tag);
    entry.Kind = TMenuEntry::Alias;
    entry.Caption = caption;
    entry.Bold = bold;
    return entry;
}

// A separator keeps Id at Count, so PlacedCommands skips it.
TMenuEntry S(const char *tag = nullptr)
{
    TMenuEntry entry;
    entry.Kind = TMenuEntry::Separator;
    entry.Tag = tag;
    return entry;
}

// Id stays Count. A null objectName makes MakeSubmenu name the menu by its caption.
TMenuEntry Sub(const char *caption, int picture, TMenuTable items, const char *objectName = nullptr,
               const char *tag = nullptr)
{
    TMenuEntry entry;
    entry.Kind = TMenuEntry::Submenu;
    entry.Caption = caption;
    entry.Picture = picture;
    entry.Items = std::move(items);
    entry.ObjectName = objectName;
    entry.Tag = tag;
    return entry;
}

// The QMenu of such an entry is left empty here, for the command's own set to fill.
TMenuEntry SubCommand(Id id)
{
    TMenuEntry entry = C(id);
    entry.Kind = TMenuEntry::SubmenuCommand;
    return entry;
}

TMenuEntry DropDown(const char *caption, int picture, TMenuTable items)
{
    // Reuses Sub so that the caption, picture and items are set the same way, then changes only
    // the kind. Fill for a toolbar then makes the button open at once.
    TMenuEntry entry = Sub(caption, picture, std::move(items));
    entry.Kind = TMenuEntry::DropDown;
    return entry;
}

TLinkEntry Heading(const char *caption)
{
    // A heading has no command or picture, and PlacedCommands skips it by its Heading flag.
    return {true, caption, TCommandId::Count, 0};
}

TLinkEntry Link(const char *caption, Id id, int picture)
{
    return {false, caption, id, picture};
}

TMenuTable RankingItems()
{
    // Returns a new table on each call. The edit menu and the track popup each build their own
    // QMenu from it, but both hold the same ranking actions.
    return {C(Id::RankingDetailed),
            S(),
            C(Id::Ranking100),
            C(Id::Ranking90),
            C(Id::Ranking80),
            C(Id::Ranking70),
            C(Id::Ranking60),
            C(Id::Ranking50),
            C(Id::Ranking40),
            C(Id::Ranking30),
            C(Id::Ranking20),
            C(Id::Ranking10),
            S(),
            C(Id::RankingNone)};
}

TMenuTable SummaryItems()
{
    return {C(Id::AlbumSummary), C(Id::ArtistSummary), S(), C(Id::LibrarySummary)};
}

QString Text(const char *utf8)
{
    // Captions are UTF-8 literals with Polish letters, so decoding them as Latin-1 would garble
    // them.
    return QString::fromUtf8(utf8);
}

// Submenus are enabled while one of their items is; the items' rules come
// first in the registry, so they are evaluated before it.
void AddSubmenuRule(QMenu *menu, TCommands &commands)
{
    // The rule holds the menu pointer and reads its items' current enabled state. Separators are
    // ignored, so a menu that is empty or holds only separators is disabled.
    commands.AddRule(menu->menuAction(), [menu] {
        const QList<QAction *> items = menu->actions();
        return std::any_of(items.begin(), items.end(),
                           [](QAction *item) { return !item->isSeparator() && item->isEnabled(); });
    });
}

QMenu *MakeSubmenu(const TMenuEntry &entry, QWidget *parent, TCommands &commands, MenuLayout::TTags *tags)
{
    // The menu's parent is the target menu or toolbar, which owns it.
    auto *menu = new QMenu(Text(entry.Caption), parent);
    // The menu widget takes ObjectName when one is given, while its menu action is always named by
    // the caption.
    NameControl(menu, Text(entry.ObjectName ? entry.ObjectName : entry.Caption));
    menu->menuAction()->setObjectName(Text(entry.Caption));
    menu->menuAction()->setProperty("picture", entry.Picture);
    // Filling before adding the rule registers the rules of nested submenus first, so an inner
    // submenu's state is already set when the outer rule reads it.
    MenuLayout::Fill(menu, entry.Items, commands, tags);
    AddSubmenuRule(menu, commands);
    return menu;
}

// One item of a table as an action: the command's, an alias, a separator
// or a submenu's.
template <typename Target>
QAction *AddEntry(Target *target, const TMenuEntry &entry, TCommands &commands, MenuLayout::TTags *tags)
{
    QAction *action = nullptr;
    switch (entry.Kind) {
    case TMenuEntry::Command:
        // The same action may end up in many menus and bars, so its enabled state and run are
        // shared by every place it appears.
        action = commands.Action(entry.Id);
        target->addAction(action);
        break;
    case TMenuEntry::Alias:
        action = commands.Alias(entry.Id, Text(entry.Caption), entry.Bold);
        target->addAction(action);
        break;
    case TMenuEntry::Separator:
        // Each separator is a new action and never enters the registry.
        action = target->addSeparator();
        break;
    case TMenuEntry::Submenu:
    // In a QMenu a drop-down is built exactly like a submenu; only Fill for a toolbar treats it
    // differently.
    case TMenuEntry::DropDown: {
        QMenu *menu = MakeSubmenu(entry, target, commands, tags);
        action = menu->menuAction();
        target->addAction(action);
        break;
    }
    case TMenuEntry::SubmenuCommand: {
        action = commands.Action(entry.Id);
        // The menu is created at the first place this command appears; later places reuse it
        // because the action already has one. Such a menu gets no enabling rule here.
        if (action->menu<QMenu *>() == nullptr) {
            auto *menu = new QMenu(action->text(), target);
            NameControl(menu, action->text());
            action->setMenu(menu);
        }
        target->addAction(action);
        break;
    }
    }
    // QHash::insert replaces an earlier action under the same tag. For a submenu the action handed
    // back is its menu action.
    if (entry.Tag && tags)
        tags->insert(Text(entry.Tag), action);
    return action;
}

} // namespace

namespace MenuLayout {

const std::vector<TMainMenu> &MainMenus()
{
    // Built once on first use. The entries hold pointers to string literals, which stay valid for
    // the whole run.
    static const std::vector<TMainMenu> menus = {
        {" Plik ",
         "MenuPlik",
         {C(Id::OpenAlbumFolder), S(), C(Id::Print), S(), SubCommand(Id::RecentAlbums),
          Sub("Właściwości", 4, {C(Id::AlbumProperties), C(Id::TrackProperties)}), S(), C(Id::Exit)}},
        {" Edycja ",
         "MenuEdycja",
         {C(Id::AddCover), S(), C(Id::RenameTrack), Sub("Ranking", 8, RankingItems()), S(), C(Id::AlbumName),
          C(Id::ReleaseYear), C(Id::Artist), C(Id::Genre), S(), C(Id::DeleteTrack)}},
        {" Widok ",
         "MenuWidok",
         {C(Id::LibraryView), C(Id::PlaylistView), S(), C(Id::ViewPanelBar), S(), C(Id::ToolBar), C(Id::PlaybackBar),
          C(Id::StatusBar), S(), C(Id::ExpandAll), C(Id::CollapseAll)}},
        {" Odtwarzanie ",
         "MenuOdtwarzanie",
         {C(Id::StartPlayer), S(), C(Id::PlayAlbum), C(Id::AddAlbum), S(),
          Sub("Odtwórz utwory ocenione...", 26,
              {C(Id::PlayRated50), C(Id::PlayRated60), C(Id::PlayRated70), C(Id::PlayRated80), C(Id::PlayRated90)}),
          Sub("Dodaj utwory ocenione...", 27,
              {C(Id::AddRated50), C(Id::AddRated60), C(Id::AddRated70), C(Id::AddRated80), C(Id::AddRated90)}),
          S(), C(Id::PlaySelected), C(Id::AddSelected), S(), C(Id::Play), C(Id::Pause), C(Id::Stop),
          C(Id::PreviousTrack), C(Id::NextTrack), S(), C(Id::PlayerSetup)}},
        {" Biblioteka ",
         "MenuBiblioteka",
         {C(Id::AddAlbums), S(), C(Id::DeleteLibrary), S(), C(Id::RemoveStatistics), C(Id::RemoveStaleEntries)}},
        {" Playlista ",
         "MenuPlaylista",
         {C(Id::NewPlaylist), S(), C(Id::RenamePlaylist), S(), C(Id::AddToPlaylist), C(Id::RemoveFromPlaylist), S(),
          C(Id::ClearPlaylist), C(Id::DeletePlaylist)}},
        {" Narzędzia ",
         "MenuNarzędzia",
         {C(Id::CoverWindow), C(Id::DeleteCover), S(), C(Id::TagEditor), S(),
          Sub("Podsumowanie i statystyki", 49, SummaryItems()), S(), C(Id::Themes), C(Id::Options)}},
        {" Pomoc ",
         "MenuPomoc",
         {C(Id::HelpFaq), S(), C(Id::ContactAuthor), S(), C(Id::HomePage), C(Id::Forum), C(Id::CheckNewVersion), S(),
          C(Id::About)}},
    };
    return menus;
}

const TMenuTable &ToolBar()
{
    // A summary drop-down stands on the bar alongside the plain command buttons.
    static const TMenuTable bar = {
        C(Id::AddAlbums), S(), C(Id::CoverWindow), DropDown("Podsumowanie", 49, SummaryItems()), S(), C(Id::PlayAlbum),
        C(Id::AddAlbum)};
    return bar;
}

const TMenuTable &PlaybackBar()
{
    static const TMenuTable bar = {C(Id::Play),          C(Id::Pause),    S(), C(Id::Stop), S(),
                                   C(Id::PreviousTrack), C(Id::NextTrack)};
    return bar;
}

const std::vector<TLinkEntry> &StartPage()
{
    // Each heading groups the links below it, up to the next heading.
    static const std::vector<TLinkEntry> page = {
        Heading("Start"),
        Link("Biblioteka albumów", Id::LibraryView, 14),
        Link("Playlista", Id::PlaylistView, 15),
        Link("Uruchom zewnętrzny odtwarzacz", Id::StartPlayer, 23),
        Heading("Biblioteka albumów"),
        Link("Dodaj nowe albumy", Id::AddAlbums, 36),
        Link("Podsumowanie i statystyki", Id::LibrarySummary, 49),
        Heading("Opcje programu"),
        Link("Ustawienia programu", Id::Options, 52),
        Link("Wygląd programu", Id::Themes, 51),
        Heading("Internet"),
        Link("Forum programu Tonaris", Id::Forum, 56),
        Link("Sprawdź czy jest nowa wersja", Id::CheckNewVersion, 57),
    };
    return page;
}

const std::vector<TLinkEntry> &LibraryPage()
{
    static const std::vector<TLinkEntry> page = {Heading("Drzewo biblioteki"), Heading("Sterowanie"),
                                                 Link("Powrót", Id::GoBack, 50)};
    return page;
}

const std::vector<TLinkEntry> &PlaylistPage()
{
    static const std::vector<TLinkEntry> page = {Heading("Drzewo playlist"), Heading("Sterowanie"),
                                                 Link("Powrót", Id::GoBack, 50)};
    return page;
}

const TMenuTable &ArtistMenu()
{
    static const TMenuTable menu = {C(Id::CopyArtistName),    S(), C(Id::Artist),    C(Id::Genre),      S(),
                                    C(Id::RemoveFromLibrary), S(), C(Id::ExpandAll), C(Id::CollapseAll)};
    return menu;
}

const TMenuTable &AlbumMenu()
{
    static const TMenuTable menu = {C(Id::OpenAlbumFolder),
                                    S(),
                                    A(Id::PlayAlbum, "Odtwórz album", true),
                                    C(Id::AddAlbum),
                                    S(),
                                    C(Id::AlbumName),
                                    C(Id::ReleaseYear),
                                    C(Id::Artist),
                                    C(Id::Genre),
                                    S(),
                                    C(Id::CopyAlbumName),
                                    C(Id::RemoveFromLibrary),
                                    S(),
                                    A(Id::AlbumProperties, "Właściwości")};
    return menu;
}

const TMenuTable &TrackMenu()
{
    // The tags hand back the items a view shows or hides. The ranking submenu is tagged "Ranking",
    // and its objectName differs from the edit menu's "Ranking" submenu.
    static const TMenuTable menu = {A(Id::GoToAlbum, "Przejdź do albumu", false, "GoToAlbum"),
                                    S("GoToAlbumSeparator"),
                                    A(Id::PlaySelected, "Odtwórz zaznaczony", true),
                                    C(Id::AddSelected),
                                    S(),
                                    A(Id::AddToPlaylist, "Dodaj utwór do playlisty", false, "AddToPlaylist"),
                                    A(Id::RemoveFromPlaylist, "Usuń utwór z playlisty", false, "RemoveFromPlaylist"),
                                    S(),
                                    C(Id::TagEditor),
                                    Sub("Ranking", 8, RankingItems(), "TrackRankingMenu", "Ranking"),
                                    S(),
                                    C(Id::CopyTrackName),
                                    C(Id::RenameTrack),
                                    S(),
                                    A(Id::TrackProperties, "Właściwości")};
    return menu;
}

const TMenuTable &PlaylistMenu()
{
    static const TMenuTable menu = {C(Id::NewPlaylist),   S(), C(Id::RenamePlaylist), S(), C(Id::ClearPlaylist),
                                    C(Id::DeletePlaylist)};
    return menu;
}

const TMenuTable &TrayMenu()
{
    static const TMenuTable menu = {A(Id::ShowWindow, "Pokaż okno programu", true), S(), C(Id::About), S(),
                                    C(Id::Exit)};
    return menu;
}

const TMenuTable &CoverMenu()
{
    // The two tagged aliases are the items the mini cover's menu shows only while they are
    // enabled.
    static const TMenuTable menu = {A(Id::AddCover, "Dodaj okładkę albumu", true, "AddCover"),
                                    A(Id::CoverWindow, "Pokaż okładkę albumu", true, "CoverWindow"),
                                    C(Id::DeleteCover)};
    return menu;
}

const TMenuTable &BarsMenu()
{
    static const TMenuTable menu = {C(Id::ViewPanelBar), S(), C(Id::ToolBar),
                                    C(Id::PlaybackBar),  S(), C(Id::StatusBar)};
    return menu;
}

void Fill(QMenu *menu, const TMenuTable &table, TCommands &commands, TTags *tags)
{
    // Entries are added in table order, so the table's order is the menu's order.
    for (const TMenuEntry &entry : table)
        AddEntry(menu, entry, commands, tags);
}

void Fill(QToolBar *bar, const TMenuTable &table, TCommands &commands, TTags *tags)
{
    for (const TMenuEntry &entry : table) {
        QAction *action = AddEntry(bar, entry, commands, tags);
        if (entry.Kind == TMenuEntry::DropDown) {
            // widgetForAction gives the button the bar made for the action. InstantPopup opens the
            // menu on any click, because a drop-down's menu action runs nothing itself.
            if (auto *button = qobject_cast<QToolButton *>(bar->widgetForAction(action)))
                button->setPopupMode(QToolButton::InstantPopup);
        }
    }
}

std::vector<TCommandId> PlacedCommands()
{
    std::vector<TCommandId> ids;
    // Held in a std::function so that the lambda can call itself for each entry's Items.
    // Separators and plain entries have empty Items, so the recursion stops at them.
    std::function<void(const TMenuTable &)> collect = [&](const TMenuTable &table) {
        for (const TMenuEntry &entry : table) {
            // Skips separators, submenus and drop-downs, which keep Count. Repeats are kept: for
            // example, Play appears once from the playback menu and once from the playback bar.
            if (entry.Id != TCommandId::Count)
                ids.push_back(entry.Id);
            collect(entry.Items);
        }
    };
    // Main menus wrap their table in a TMainMenu, so they are walked apart from the other tables.
    for (const TMainMenu &menu : MainMenus())
        collect(menu.Items);
    for (const TMenuTable *table : {&ToolBar(), &PlaybackBar(), &ArtistMenu(), &AlbumMenu(), &TrackMenu(),
                                    &PlaylistMenu(), &TrayMenu(), &BarsMenu(), &CoverMenu()})
        collect(*table);
    for (const auto *page : {&StartPage(), &LibraryPage(), &PlaylistPage()}) {
        for (const TLinkEntry &link : *page) {
            if (!link.Heading)
                ids.push_back(link.Id);
        }
    }
    return ids;
}

} // namespace MenuLayout
