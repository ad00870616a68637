/*
 * Registers the print and Help-menu commands with TCommands and carries out printing. Both dialogs
 * are built once in the constructor, parented to the host window, and reused. The web addresses
 * are loaded from the registry again on each command that needs them, so a changed address takes
 * effect without a restart. Every command except printing is always enabled.
 */
#include "settings/HelpCommands.h"

#include "app/MarlowInfo.h"
#include "commands/Commands.h"
#include "commands/FrameHost.h"
#include "platform/HiveRegistry.h"
#include "platform/Shell.h"
#include "settings/About.h"
#include "settings/NewVersion.h"
#include "settings/TrackListPrint.h"
#include "settings/WebAddresses.h"

#include <QPrinter>

// Parented to the host window, so Qt's object ownership ties both dialogs' lifetime to it.
THelpCommands::THelpCommands(TFrameHost &host)
    : host_(host), about_(new TAbout(host.Info(), host.Window())),
      newVersion_(new TNewVersion(host.Info(), host.Window()))
{}

THelpCommands::~THelpCommands() = default;

void THelpCommands::CreateCommands(TCommands &commands)
{
    // Enabling check shared by the commands that are always available.
    const auto always = [] { return true; };
    // Called inside each handler, so every run reads the current registry values.
    auto addresses = [this] { return TWebAddresses::Load(host_.Registry()); };
    // What the desktop's handler makes of a missing page or program is its
    // own affair: nothing is reported here.
    commands.Add(
        TCommandId::Print, QStringLiteral("Drukuj"), 2, [this] { PrintTrackList(); },
        [this] { return host_.Tracks().HasRows(); });
    commands.Add(
        TCommandId::HelpFaq, QStringLiteral("Pomoc - FAQ"), 53, [this] { Shell::OpenPath(host_.Info().Path.HelpFile); },
        always);
    commands.Add(
        TCommandId::ContactAuthor, QStringLiteral("Kontakt z autorem"), 54,
        [this, addresses] { Shell::OpenUrl(addresses().MailUrl(host_.Info().Info.Version)); }, always);
    commands.Add(
        TCommandId::HomePage, QStringLiteral("Strona domowa programu Tonaris"), 55,
        [addresses] { Shell::OpenUrl(addresses().HomePage); }, always);
    commands.Add(
        TCommandId::Forum, QStringLiteral("Forum programu Tonaris"), 56,
        [addresses] { Shell::OpenUrl(addresses().ForumUrl()); }, always);
    commands.Add(
        TCommandId::CheckNewVersion, QStringLiteral("Sprawdź czy jest nowa wersja..."), 57,
        [this, addresses] { newVersion_->Open(addresses()); }, always);
    commands.Add(
        TCommandId::About, QStringLiteral("O programie..."), 58, [this, addresses] { about_->Open(addresses()); },
        always);
}

void THelpCommands::PrintTrackList()
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(QStringLiteral("Tonaris"));
    // A cancelled printer setup prints nothing.
    if (!TrackListPrint::RunPrinterSetup(printer, host_.Window()))
        return;
    // The page is drawn from the list's rows with its own columns and
    // headers; the list on the screen is left as it is.
    const TAlbum &album = host_.Info().Album;
    // The printed columns are built from the current artist and album.
    TrackListPrint::Print(printer, host_.Tracks(), PrintColumns(album.CurrentArtist, album.CurrentAlbum));
}
