/*
 * Asks for playlist names through the shared edit dialog. The name list is handed to it, and each
 * question fills a TValueRequest for its page. A cancelled or unusable answer comes back as no
 * value.
 */
#include "playback/PlaylistNameDialog.h"

#include "library/ValueDialog.h"
#include "platform/TextChars.h"

void TEditPlaylistNameDialog::SetPlaylistNames(const QStringList &names)
{
    edit_.SetPlaylistNames(names);
}

std::optional<QString> TEditPlaylistNameDialog::AskPlaylist()
{
    TValueRequest request;
    request.Page = TEditPage::Playlist;
    QString name;
    // A name made only of blanks is treated like a cancel.
    if (!edit_.Edit(request, name) || TextChars::IsBlankName(name))
        return std::nullopt;
    return name;
}

std::optional<QString> TEditPlaylistNameDialog::AskNewName(const QString &heading, const QString &previousValue)
{
    TValueRequest request;
    request.Page = TEditPage::Name;
    request.Heading = heading;
    request.Value = previousValue;
    request.Status = previousValue;
    QString name;
    // An unchanged value, letter case included, counts as no answer.
    if (!edit_.Edit(request, name) || name == previousValue)
        return std::nullopt;
    return name;
}
