#pragma once

#include "catalog/Rankings.h"

#include <QPixmap>
#include <QString>
#include <QWidget>
#include <array>

class QLabel;
class QFrame;
class TApplication;
class TProgress;
class TGradientFrame;
class TElidedLabel;
class TStarRow;

// The info panel above the track list: three framed boxes.
//  1: artist icon + artist label (bold), album icon + album label;
//  2: "Gatunek:" genre, "Ranking:" five star pictures or "brak",
//     "Utworów:" count, "Czas trwania:" length;
//  3: the mini cover (hidden until a cover is set).
// Artist, album and genre too long for their place end in an ellipsis and
// show whole in their tool tips; a screen reader hears every text whole.
// objectNames: "ArtistLabel", "AlbumLabel", "GenreLabel", "RankingNoneLabel",
// "RankingStars", "TrackCountLabel", "AlbumTimeLabel", "CoverThumbnail".
// The pictures are heard too: the artist and album icons as "Ikona
// wykonawcy" and "Ikona albumu", the stars as the ranking ("Ranking: 3,5 z 5"), the mini
// cover as "Miniatura okładki albumu".
class TInfoPanel : public QWidget {
    Q_OBJECT

public:
    TInfoPanel(TApplication &app, TProgress &progress, QWidget *parent = nullptr);
    ~TInfoPanel() override;

    // Texts from the current album: status text := CurrentFolder; genre,
    // count, length (Time(AlbumTime)), artist, album (with the year when
    // ShowYear is on and the year is not empty).
    void ShowAlbumInfo();
    // ResetViews' album reset: hints cleared, stars hidden, "Playlista" or
    // "Wykonawca", "Album", "nieokreślony", "brak" shown, "0", "00:00",
    // mini cover hidden.
    void ResetAlbumInfo(bool playlistView);
    // The header of a listed playlist: "Playlist" and the playlist's name,
    // the number of tracks and Time(seconds).
    void ShowPlaylistInfo(const QString &name, int trackCount, int seconds);

    // The album ranking display: each star hidden, full or half, and whether
    // "brak" shows.
    void SetRankingDisplay(const TAlbumRankingDisplay &display);
    // ShowAlbumRanking of the current album (rows = rows of the track list):
    // computes the album ranking from RankedCount/RankingSum and sets the
    // stars and "brak". Returns the album ranking.
    int ShowAlbumRanking(int rows);

    // Play-count hints of the artist and album labels, and whether each
    // label shows its hint (ShowStatArtist / ShowStatAlbum).
    void SetPlayCountHints(const QString &artistHint, const QString &albumHint);
    void SetHintsEnabled(bool artist, bool album);
    QString ArtistHint() const { return artistHint_; }
    QString AlbumHint() const { return albumHint_; }

    // Mini cover of box 3 (the cover component sets it); a null pixmap hides it.
    void SetCoverThumbnail(const QPixmap &picture);
    QLabel *CoverLabel() const { return cover_; }
    bool CoverVisible() const;
    // Smoothing of the mini cover (AntiAlias).
    void SetCoverSmoothing(bool on);

    // Pictures: artist and album icons, the full and half star.
    void SetIcons(const QPixmap &artist, const QPixmap &album);
    void SetStarPictures(const QPixmap &full, const QPixmap &half);

    // Look: FontStyle (0, 1, 2; others change nothing), the three gradient
    // backgrounds and their colours.
    void SetFontStyle(int fontStyle);
    void SetGradientsVisible(bool on);
    void SetGradientColors(const QColor &topLeft, const QColor &bottomRight);

    // Texts as shown (for tests and the printout).
    // The whole texts; the labels show them cut with an ellipsis when they
    // do not fit.
    QString ArtistText() const;
    QString AlbumText() const;
    QString GenreText() const;
    QString TrackCountText() const;
    QString AlbumTimeText() const;
    bool NoneVisible() const;
    std::array<TStarImage, 5> Stars() const { return stars_; }

private:
    void SetArtistText(const QString &text);

    TApplication &app_;
    TProgress &progress_;
    std::array<TGradientFrame *, 3> boxes_{};
    QLabel *artistIcon_;
    TElidedLabel *artist_;
    QLabel *albumIcon_;
    TElidedLabel *album_;
    TElidedLabel *genre_;
    QWidget *rankingRow_;
    QLabel *none_;
    TStarRow *starRow_;
    QLabel *count_;
    QLabel *time_;
    QLabel *cover_;
    QString artistHint_;
    QString albumHint_;
    bool artistHintEnabled_ = false;
    bool albumHintEnabled_ = false;
    std::array<TStarImage, 5> stars_{};
    QPixmap coverPicture_;
    bool coverSmooth_ = true;
    QPixmap fullStar_;
    QPixmap halfStar_;
};
