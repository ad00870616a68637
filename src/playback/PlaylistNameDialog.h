#pragma once

#include <QString>
#include <QStringList>
#include <optional>

class QWidget;

// Where the playlist commands ask for a name. Nothing comes back when the
// user did not save.
class TPlaylistNameDialog {
public:
    virtual ~TPlaylistNameDialog() = default;

    // "Nowa playlista:": an editable list of the playlist names; the name
    // picked or typed (saving needs a name).
    virtual std::optional<QString> AskPlaylist(const QStringList &names) = 0;
    // A new value under the heading, "Nowa wartość:" prefilled with the
    // previous value; saving needs a value that differs from it, letter
    // case included.
    virtual std::optional<QString> AskNewName(const QString &heading, const QString &previousValue) = 0;
};

// The names asked in a plain input box.
class TInputPlaylistNameDialog : public TPlaylistNameDialog {
public:
    explicit TInputPlaylistNameDialog(QWidget *parent) : parent_(parent) {}

    std::optional<QString> AskPlaylist(const QStringList &names) override;
    std::optional<QString> AskNewName(const QString &heading, const QString &previousValue) override;

private:
    QWidget *parent_;
};
