#pragma once

#include <QString>
#include <QStringList>
#include <optional>

class TValueDialog;

// Where the playlist commands ask for a name. Nothing comes back when the
// user did not save.
class TPlaylistNameDialog {
public:
    virtual ~TPlaylistNameDialog() = default;

    // The names the playlist page offers; filled together with the playlist
    // tree, in the tree's order.
    virtual void SetPlaylistNames(const QStringList &names) = 0;
    // "Nowa playlista:": a name picked from the list or typed (saving needs
    // a name).
    virtual std::optional<QString> AskPlaylist() = 0;
    // A new value under the heading, "Nowa wartość:" prefilled with the
    // previous value; saving needs a value that differs from it, letter
    // case included.
    virtual std::optional<QString> AskNewName(const QString &heading, const QString &previousValue) = 0;
};

// The names asked in the edit dialog "Edycja": its playlist page with the
// name list, and its name page for a new name (the previous name in the
// status line). Confirmed and PreviousValue are the dialog's.
class TEditPlaylistNameDialog : public TPlaylistNameDialog {
public:
    explicit TEditPlaylistNameDialog(TValueDialog &edit) : edit_(edit) {}

    void SetPlaylistNames(const QStringList &names) override;
    std::optional<QString> AskPlaylist() override;
    std::optional<QString> AskNewName(const QString &heading, const QString &previousValue) override;

private:
    TValueDialog &edit_;
};
