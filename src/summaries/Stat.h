#pragma once

#include "summaries/LibrarySummary.h"

#include <QDialog>
#include <QList>

#include <array>
#include <functional>

class QAction;
class QLabel;
class QProgressBar;
class QStackedWidget;
class QToolBar;
class QWidget;
class TCountBar;
class TFrameHost;

// "Podsumowanie biblioteki": the library summary window. Made once and kept
// for the run; its figures stay until the next summary or read.
//
// Controls (objectName = accessibleName): the tool bar StatToolBar with
// StartAction "Rozpocznij podsumowanie", ReadLastAction "Odczytaj ostatnie
// podsumowanie", FirstTopAction "Pierwsza strona Top 20", SecondTopAction
// "Druga strona Top 20", CloseAction "Zamknij okno"; the side panel
// SidePanel with the links GeneralLink, RankingLink, FormatsLink, TimeLink,
// ArtistsLink, AlbumsLink; the pages in Pages; the figures Figure1 ..
// Figure48 (slot 31 has none) and FigureFourToFive, with the bars Bar<N>
// beside the band and format counts; the top places TopName01 .. TopName24
// and TopCount01 .. TopCount24; the status line StatusLabel and
// StatusProgress.
class TStat : public QDialog, public TSummaryProgress {
    Q_OBJECT

public:
    enum TPage { PageGeneral, PageRanking, PageFormats, PageTime, PageTopFirst, PageTopSecond, PageTooFew };

    // Shows an information message titled "Tonaris"; tests replace it.
    using TInform = std::function<void(QWidget *parent, const QString &text)>;

    TStat(TFrameHost &host, TLibrarySummary &summary, QWidget *parent = nullptr);

    // Opens modally on the general page.
    int Open();

    // The tool bar's commands.
    void RunSummary();
    void ReadLastSummary();
    void ShowFirstTopPage();
    void ShowSecondTopPage();
    // The side panel's links.
    void ShowPage(TPage page);
    void ShowTopList(TTopKind kind);

    TPage CurrentPage() const;
    QString FigureText(int slot) const;
    QString FourToFiveText() const;
    // Shows the figures of the summary as they stand.
    void ShowFigures();
    // The enabled states of the tool bar's commands from the state in memory
    // and the Statistics key.
    void UpdateActions();

    void SetInform(TInform inform) { inform_ = std::move(inform); }

    QAction *StartAction() const { return start_; }
    QAction *ReadLastAction() const { return readLast_; }
    QAction *FirstTopAction() const { return firstTop_; }
    QAction *SecondTopAction() const { return secondTop_; }

    static const QString TooFewText;
    static const QString EmptyLibraryText;

    // TSummaryProgress: the window's status line, and the busy state of the
    // main window together with this window's tool bar and side panel.
    void SetStatusText(const QString &text) override;
    void ShowProgress(bool visible) override;
    void SetProgress(int percent) override;
    void SetBusy(bool busy) override;
    void ProcessEvents() override;

protected:
    void done(int result) override;

private:
    QWidget *MakeGeneralPage();
    QWidget *MakeRankingPage();
    QWidget *MakeFormatsPage();
    QWidget *MakeTimePage();
    QWidget *MakeTopPage(int firstPlace, int lastPlace, const QList<std::pair<QString, int>> &groups);
    QWidget *MakeTooFewPage();
    QLabel *MakeFigure(int slot);
    TCountBar *MakeBar(int slot);
    void FillTopPlaces(const QList<TTopPlace> &places);
    int CountPlaylists() const;

    TFrameHost &host_;
    TLibrarySummary &summary_;
    TInform inform_;
    TTopKind shownKind_ = TTopKind::Artists;

    QToolBar *toolBar_ = nullptr;
    QWidget *sidePanel_ = nullptr;
    QStackedWidget *pages_ = nullptr;
    QAction *start_ = nullptr;
    QAction *readLast_ = nullptr;
    QAction *firstTop_ = nullptr;
    QAction *secondTop_ = nullptr;
    QLabel *status_ = nullptr;
    QProgressBar *progress_ = nullptr;
    std::array<QLabel *, SlotCount + 1> figures_{}; // by slot number; slot 31 has none
    QLabel *fourToFive_ = nullptr;
    std::array<TCountBar *, SlotCount + 1> bars_{}; // by slot number, where a bar stands
    TCountBar *fourToFiveBar_ = nullptr;
    std::array<QLabel *, TopPlaceCount> topNames_{};
    std::array<QLabel *, TopPlaceCount> topCounts_{};
};
