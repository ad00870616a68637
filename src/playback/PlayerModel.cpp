#include "playback/PlayerModel.h"

namespace PlayerModel {

QString Quoted(const QString &path)
{
    QString text = QStringLiteral("\"");
    int backslashes = 0;
    for (QChar c : path) {
        if (c == QLatin1Char('\\')) {
            ++backslashes;
        } else if (c == QLatin1Char('"')) {
            text += QString(backslashes * 2 + 1, QLatin1Char('\\'));
            backslashes = 0;
        } else {
            backslashes = 0;
        }
        text += c;
    }
    text += QString(backslashes, QLatin1Char('\\'));
    text += QLatin1Char('"');
    return text;
}

namespace {

void StartWinamp(QList<TPlayerStep> &steps, int kind, bool winampRunning)
{
    if (kind == PlayerKind::Winamp && !winampRunning) {
        steps.append({TPlayerStep::Run, {}, 0});
        steps.append({TPlayerStep::Wait, {}, WinampStartMs});
    }
}

} // namespace

QList<TPlayerStep> PlayAlbumSteps(int kind, const QStringList &paths, bool winampRunning)
{
    QList<TPlayerStep> steps;
    if (!PlayerKind::IsPlayer(kind))
        return steps;
    StartWinamp(steps, kind, winampRunning);
    if (kind == PlayerKind::MediaPlayer) {
        QString parameters;
        for (const QString &path : paths)
            parameters += QLatin1Char(' ') + Quoted(path);
        steps.append({TPlayerStep::Run, parameters, 0});
    } else {
        for (const QString &path : paths)
            steps.append({TPlayerStep::Run, Quoted(path), 0});
    }
    return steps;
}

QList<TPlayerStep> AddAlbumSteps(int kind, const QStringList &paths, bool winampRunning)
{
    QList<TPlayerStep> steps;
    if (!PlayerKind::CanAdd(kind))
        return steps;
    StartWinamp(steps, kind, winampRunning);
    steps.append({TPlayerStep::Run, {}, 0});
    for (const QString &path : paths)
        steps.append({TPlayerStep::Run, QStringLiteral("/add ") + Quoted(path), 0});
    return steps;
}

QList<int> RatedRows(const QList<int> &rankings, int threshold)
{
    QList<int> rows;
    for (int row = 0; row < rankings.size(); ++row) {
        if (rankings[row] > 0 && rankings[row] >= threshold)
            rows.append(row);
    }
    return rows;
}

} // namespace PlayerModel
