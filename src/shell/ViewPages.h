#pragma once

#include "commands/MenuLayout.h"

#include <QList>
#include <QStackedWidget>
#include <vector>

class TCommands;
class TPictureLibrary;

// The pages of the view panel (start, library, playlist): each a column of
// headings and links, a link being a command's caption with its picture that
// runs the command when clicked and is enabled with it. A page's view (a
// tree) stands below its first heading. objectName "ViewPages".
class TViewPages : public QStackedWidget {
    Q_OBJECT

public:
    explicit TViewPages(QWidget *parent = nullptr);

    // Adds a page laid out from the table of links, with its view.
    QWidget *AddPage(const QString &name, const std::vector<TLinkEntry> &links, TCommands &commands,
                     const TPictureLibrary &pictures, QWidget *view);
    // Every link of every page, in page order.
    const QList<QWidget *> &Links() const { return links_; }
    // The pages are never narrower than the widest link (up to maxWidth):
    // no caption is cut, whatever font stands in for Tahoma.
    void FitToLinks(int maxWidth);

private:
    void AddHeading(QWidget *page, const QString &caption);

    QList<QWidget *> links_;
};
