#include "playback/PlaylistNameDialog.h"

#include <QInputDialog>

std::optional<QString> TInputPlaylistNameDialog::AskPlaylist(const QStringList &names)
{
    bool saved = false;
    const QString name = QInputDialog::getItem(parent_, QStringLiteral("Tonaris"), QStringLiteral("Nowa playlista:"),
                                               names, 0, true, &saved);
    if (!saved || name.isEmpty())
        return std::nullopt;
    return name;
}

std::optional<QString> TInputPlaylistNameDialog::AskNewName(const QString &heading, const QString &previousValue)
{
    bool saved = false;
    const QString name = QInputDialog::getText(parent_, heading, QStringLiteral("Nowa wartość:"), QLineEdit::Normal,
                                               previousValue, &saved);
    if (!saved || name == previousValue)
        return std::nullopt;
    return name;
}
