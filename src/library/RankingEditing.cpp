/*
 * Changes the selected track's ranking through TApplication. TRankingViews then refreshes the
 * album ranking and returns focus to the track list, in that order.
 */
#include "library/RankingEditing.h"

#include "app/Application.h"
#include "app/MarlowInfo.h"
#include "app/Progress.h"
#include "library/ValueDialog.h"

TRankingEditing::TRankingEditing(TApplication &app, TRankingViews &views, TValueDialog &dialog)
    : app_(app), views_(views), dialog_(dialog)
{}

QString TRankingEditing::CurrentRankingText(int ranking)
{
    return QStringLiteral("Obecny ranting: ") + QString::number(ranking);
}

void TRankingEditing::SetTrackRanking(int ranking)
{
    app_.SetTrackRanking(ranking);
    views_.ShowAlbumRanking();
    views_.FocusTrackView();
}

bool TRankingEditing::DetailedRanking()
{
    const QString current = QString::number(app_.Info().Temp.Grid.CurrentTrackRanking);
    QString entry;
    const TValueRequest request{TEditPage::Ranking, QString(), current,
                                CurrentRankingText(app_.Info().Temp.Grid.CurrentTrackRanking),
                                [](const QString &text) { return !text.isEmpty(); }};
    // Nothing is stored when the dialog is cancelled, when the entry is empty or when it equals
    // the current ranking. With a current ranking of 70, entering 70 returns false.
    if (!dialog_.Edit(request, entry) || entry == current || entry.isEmpty())
        return false;
    SetTrackRanking(entry.toInt());
    return true;
}
