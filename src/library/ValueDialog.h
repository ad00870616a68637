#pragma once

#include <QString>
#include <QStringList>
#include <functional>

// The pages of the single-value edit dialog (TEdit); the caller selects one,
// the dialog has no page tabs.
enum class TEditPage {
    Name,     // one-line edit NewName
    Genre,    // editable genre list NewGenre
    Playlist, // editable playlist list NewPlaylist
    Ranking,  // spin field NewRanting
};

// One showing of the edit dialog: the page, its heading (name page only; the
// other pages have their own), the value the entry and PreviousValue start
// with, the status line, and what the entry must satisfy besides differing
// from PreviousValue for "Zapisz zmiany" to be enabled (none: any entry).
// The playlist page is not filled: its entry keeps what it last held (the
// name list is refilled with the playlist tree, which empties it).
struct TValueRequest {
    TEditPage Page = TEditPage::Name;
    QString Heading;
    QString Value;
    QString Status;
    std::function<bool(const QString &)> Acceptable;
};

// The edit dialog as the editing models see it. Edit clears Confirmed, fills
// the page, shows the dialog modally and returns whether the user confirmed;
// entry then holds the entry's text.
class TValueDialog {
public:
    virtual ~TValueDialog() = default;
    virtual bool Edit(const TValueRequest &request, QString &entry) = 0;
    // The playlist names of the playlist page, in this order.
    virtual void SetPlaylistNames(const QStringList &names) = 0;
};
