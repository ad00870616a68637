#include "library/RankingEditing.h"

#include "catalog/Rankings.h"
#include "library/ValueDialog.h"
#include "shell/BrowserHost.h"
#include "shell/MarlowInfo.h"

TRankingEditing::TRankingEditing(TBrowserHost &host, TRankingViews &views, TValueDialog &dialog)
    : host_(host), views_(views), dialog_(dialog)
{
}

QString TRankingEditing::CurrentRankingText(int ranking)
{
    return QStringLiteral("Obecny ranting: ") + QString::number(ranking);
}

void TRankingEditing::SetTrackRanking(int ranking)
{
    TMarlowInfo &info = host_.Info();
    const QString path = info.Path.CurrentFolder + info.Temp.Grid.CurrentTrackFile;
    const int slash = path.lastIndexOf(QLatin1Char('/'));
    const QString folder = path.left(slash + 1);
    const QString fileName = path.mid(slash + 1);

    const TTrackRanking stored = StoreTrackRanking(folder, fileName, ranking);
    const int row = views_.FocusedRow();
    if (row >= 0)
        views_.SetRowRanking(row, stored.TrackRanking, stored.TrackStars);
    info.Temp.Grid.CurrentTrackRanking = stored.TrackRanking;

    TAlbumRankingFigures figures;
    const int rows = views_.RowCount();
    for (int r = 0; r < rows; ++r)
        figures.Add(views_.RowRanking(r));
    info.Temp.RankedCount = figures.RankedCount;
    info.Album.RankingSum = figures.RankingSum;

    views_.ShowAlbumRanking();
    views_.FocusTrackView();
}

bool TRankingEditing::DetailedRanking()
{
    const QString current = QString::number(host_.Info().Temp.Grid.CurrentTrackRanking);
    QString entry;
    const TValueRequest request{TEditPage::Ranking, QString(), current,
                                CurrentRankingText(host_.Info().Temp.Grid.CurrentTrackRanking),
                                [](const QString &text) { return !text.isEmpty(); }};
    if (!dialog_.Edit(request, entry) || entry == current || entry.isEmpty())
        return false;
    SetTrackRanking(entry.toInt());
    return true;
}
