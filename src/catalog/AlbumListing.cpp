/*
 * Turns one track file into a track-list row. The audio library supplies the length, bitrate, size
 * and tag texts, the album description file supplies the ranking, and the title and number are
 * derived as the row options say. The caller lists each track with ListTrack and hands the result
 * to TAlbumTotals::Add, which keeps the album's running sums.
 */
#include "catalog/AlbumListing.h"

#include "audio/AudioLibrary.h"

TListedTrack ListTrack(TAudioLibrary &audio, const QString &folder, const QString &fileName, const TRowOptions &options)
{
    const QString path = folder + fileName;
    // Every library read below is keyed by this format, which comes from the file name and not
    // from the file's content.
    const QString format = FormatKey(fileName);

    TListedTrack track;
    track.Seconds = audio.DllReadTime(path, format);
    track.Bitrate = audio.DllReadBitrate(path, format);
    track.Megabytes = audio.DllReadSize(path, format);
    track.Ranking = ReadTrackRanking(folder, fileName);

    QString titleTag;
    QString trackTag;
    // With ShowId3 off the tags are not read, and DeriveTitleAndNumber gets empty texts.
    if (options.ShowId3) {
        titleTag = audio.DllReadTitle(path, format);
        trackTag = audio.DllReadTrack(path, format);
    }
    const TTitleAndNumber names = DeriveTitleAndNumber(options.ShowId3, options.NoneId3, options.CharId,
                                                       options.CharNameSong, fileName, format, titleTag, trackTag);

    TTrackRow &row = track.Row;
    row.Cells[ColumnNumber] = NumberCell(names.Number);
    row.Cells[ColumnTitle] = TitleCell(names.Title);
    row.Cells[ColumnTime] = TimeCell(options.TimeText ? options.TimeText(track.Seconds) : DurationText(track.Seconds));
    row.Ranking = track.Ranking.TrackRanking;
    row.Stars = track.Ranking.TrackStars;
    row.Cells[ColumnBitrate] = BitrateCell(track.Bitrate);
    row.Cells[ColumnFormat] = FormatCell(format);
    row.Cells[ColumnSize] = SizeCell(track.Megabytes);
    // Without ReadProfile the profile cell keeps its default, which spares a parse of the stream
    // header.
    if (options.ReadProfile)
        row.Cells[ColumnProfil] = TagCell(audio.DllReadProfil(path, format));
    row.Cells[ColumnFileName] = fileName;
    row.Path = path;
    row.Seconds = track.Seconds;
    row.Bitrate = track.Bitrate;
    row.Megabytes = track.Megabytes;
    row.Cells[ColumnGenre] = TagCell(audio.DllReadGenre(path, format));
    row.Cells[ColumnArtist] = TagCell(audio.DllReadArtist(path, format));
    row.Cells[ColumnAlbum] = TagCell(audio.DllReadAlbum(path, format));
    row.Cells[ColumnYear] = TagCell(audio.DllReadYear(path, format));
    return track;
}

void TAlbumTotals::Add(const TListedTrack &track)
{
    Time += track.Seconds;
    BitrateSum += track.Bitrate;
    Size += track.Megabytes;
    // Unranked tracks (ranking 0) add nothing to the ranking figures. For example, rankings 0 and
    // 3 give RankedCount 1 and a RankingSum of RankingWeight(3).
    if (track.Ranking.TrackRanking != 0) {
        RankedCount += 1;
        RankingSum += RankingWeight(track.Ranking.TrackRanking);
    }
}
