#include "library/LibraryMaintenance.h"

#include "platform/HiveRegistry.h"
#include "shell/LibraryTree.h"
#include "shell/MainForm.h"
#include "shell/TrackView.h"

#include <QSystemTrayIcon>

TLibraryMaintenance::TLibraryMaintenance(TMainForm &mainForm)
    : QObject(&mainForm), main_(mainForm), question_(&mainForm), manual_(new TManualSearch(mainForm.Info(), &mainForm)),
      cleanup_(mainForm, *this, question_, mainForm.Registry()), import_(mainForm, *this, *manual_, cleanup_),
      search_(new TSearch(mainForm.Info(), import_, &mainForm))
{
    setObjectName(QStringLiteral("LibraryMaintenance"));
}

TLibraryMaintenance::~TLibraryMaintenance() = default;

void TLibraryMaintenance::AddAlbums()
{
    search_->Open();
}

void TLibraryMaintenance::DeleteLibrary()
{
    cleanup_.DeleteLibrary();
}

void TLibraryMaintenance::RemoveStatistics()
{
    cleanup_.RemoveStatistics();
}

void TLibraryMaintenance::RemoveStaleEntries()
{
    cleanup_.RemoveStaleEntries();
}

void TLibraryMaintenance::RemoveFromLibrary()
{
    TLibraryTree *tree = main_.LibraryTree();
    cleanup_.RemoveFromLibrary(tree->SelectedLevel(), tree->SelectedNodeText());
}

void TLibraryMaintenance::ResetAlbumTotals()
{
    main_.TrackView()->ResetAlbumTotals();
}

void TLibraryMaintenance::ResetViews(bool rebuildTrees, bool clearAlbum)
{
    main_.ResetViews(rebuildTrees, clearAlbum);
}

QString TLibraryMaintenance::StatusText() const
{
    return main_.StatusText();
}

void TLibraryMaintenance::ShowStartPage()
{
    main_.ShowPage(TMainForm::PageStart);
}

void TLibraryMaintenance::DeleteSelectedNode(bool)
{
    // The tree is made from the index, which no longer holds the node (nor,
    // with withParent, its artist): rebuilding it takes the node away and
    // brings the artist and album counts up to date.
    main_.LibraryTree()->BuildLibraryTree();
}

void TLibraryMaintenance::SetTrayIconActive(bool active)
{
    if (QSystemTrayIcon *tray = main_.TrayIcon())
        tray->setVisible(active);
}

void TLibraryMaintenance::ShowTrayBalloon(const QString &title, const QString &text, int milliseconds)
{
    QSystemTrayIcon *tray = main_.TrayIcon();
    if (tray == nullptr)
        return;
    // The balloon breaks its lines at "\r"; desktop notifications at "\n".
    QString shown = text;
    shown.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    tray->showMessage(title, shown, QSystemTrayIcon::Information, milliseconds);
}
