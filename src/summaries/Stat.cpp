/*
 * Runs the library summary dialog: a tool bar, a side panel of links, a stack of pages and a
 * status line showing the figures and top lists of a TLibrarySummary. The constructor builds every
 * page first. Building a page records each figure label, bar and top-place label in arrays indexed
 * by slot or place, and ShowFigures, FigureText and FillTopPlaces later read those arrays. The
 * dialog also serves as the TSummaryProgress of a run: while Run walks the index it calls back
 * SetStatusText, ShowProgress, SetProgress, SetBusy and ProcessEvents, and afterwards ShowFigures
 * and UpdateActions refresh the window.
 */
#include "summaries/Stat.h"

#include "app/MarlowInfo.h"
#include "commands/FrameHost.h"
#include "summaries/CountBar.h"
#include "widgets/CloseAnimation.h"
#include "widgets/ControlName.h"
#include "widgets/LinesLabel.h"

#include <QAction>
#include <QDir>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// One row of a figure group; rows written with two fields get no bar.
struct TRow {
    int Slot; // 0: the 4-to-5-minute count
    const char *Caption;
    bool Bar = false;
};

// Fixes the minimum width at the size hint so the grid cannot squeeze a caption below its full
// text.
QLabel *Caption(const QString &text)
{
    auto *label = new QLabel(text);
    label->setMinimumWidth(label->sizeHint().width());
    return label;
}

// A flat push button styled as a hyperlink: palette link colour, left-aligned text, underlined on
// hover.
QPushButton *Link(const QString &caption, const QString &name)
{
    auto *link = new QPushButton(caption);
    NameControl(link, name);
    link->setFlat(true);
    link->setCursor(Qt::PointingHandCursor);
    link->setStyleSheet(QStringLiteral("QPushButton { text-align: left; color: palette(link); padding: 2px 6px; }"
                                       "QPushButton:hover { text-decoration: underline; }"));
    return link;
}

// Two digits, zero-padded: place 7 gives "07", place 24 gives "24".
QString PlaceText(int place)
{
    return QStringLiteral("%1").arg(place, 2, 10, QLatin1Char('0'));
}

} // namespace

const QString TStat::TooFewText = QStringLiteral(
    "Program nie może wyświetlić listy Top 20, gdyż w bibliotece nie ma wystarczającej liczby wykonawców i albumów.");
const QString TStat::EmptyLibraryText =
    QStringLiteral("W bibliotece programu Tonaris nie ma żadnego skatalogowanego albumu. Podsumowanie nie może zostać "
                   "przeprowadzone. Kliknij na przycisk OK, aby zamknąć okno statystyk.");

TStat::TStat(TFrameHost &host, TLibrarySummary &summary, QWidget *parent)
    : QDialog(parent), host_(host), summary_(summary), inform_([](QWidget *owner, const QString &text) {
          QMessageBox::information(owner, QStringLiteral("Tonaris"), text);
      })
{
    NameControl(this, QStringLiteral("TStat"));
    setWindowTitle(QStringLiteral("Podsumowanie biblioteki"));
    setModal(true);

    toolBar_ = new QToolBar;
    NameControl(toolBar_, QStringLiteral("StatToolBar"));
    toolBar_->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // Generic over the slot type so member functions of TStat and QDialog::close can both be wired
    // up the same way.
    auto addAction = [this](const QString &caption, const QString &name, auto slot) {
        QAction *action = AddNamedAction(toolBar_, caption, name);
        connect(action, &QAction::triggered, this, slot);
        return action;
    };
    start_ = addAction(QStringLiteral("Rozpocznij podsumowanie"), QStringLiteral("StartAction"), &TStat::RunSummary);
    readLast_ = addAction(QStringLiteral("Odczytaj ostatnie podsumowanie"), QStringLiteral("ReadLastAction"),
                          &TStat::ReadLastSummary);
    toolBar_->addSeparator();
    firstTop_ =
        addAction(QStringLiteral("Pierwsza strona Top 20"), QStringLiteral("FirstTopAction"), &TStat::ShowFirstTopPage);
    secondTop_ =
        addAction(QStringLiteral("Druga strona Top 20"), QStringLiteral("SecondTopAction"), &TStat::ShowSecondTopPage);
    toolBar_->addSeparator();
    addAction(QStringLiteral("Zamknij okno"), QStringLiteral("CloseAction"), &QDialog::close);

    // Side panel.
    sidePanel_ = new QWidget;
    NameControl(sidePanel_, QStringLiteral("SidePanel"));
    auto *side = new QVBoxLayout(sidePanel_);
    auto *summaryBox = new QGroupBox(QStringLiteral("Podsumowanie"));
    auto *summaryLinks = new QVBoxLayout(summaryBox);
    const std::array<std::tuple<const char *, const char *, TPage>, 4> pageLinks{{
        {"Ogólne podsumowanie", "GeneralLink", PageGeneral},
        {"Ranking", "RankingLink", PageRanking},
        {"Formaty i rozszerzenia", "FormatsLink", PageFormats},
        {"Statystyki czasowe", "TimeLink", PageTime},
    }};
    for (const auto &[caption, name, page] : pageLinks) {
        QPushButton *link = Link(QString::fromUtf8(caption), QString::fromLatin1(name));
        // The binding is copied into a named capture because a structured binding cannot be
        // captured directly in C++17.
        connect(link, &QPushButton::clicked, this, [this, page = page] { ShowPage(page); });
        summaryLinks->addWidget(link);
    }
    auto *topBox = new QGroupBox(QStringLiteral("Top 20"));
    auto *topLinks = new QVBoxLayout(topBox);
    QPushButton *artists = Link(QStringLiteral("Wykonawcy"), QStringLiteral("ArtistsLink"));
    connect(artists, &QPushButton::clicked, this, [this] { ShowTopList(TTopKind::Artists); });
    QPushButton *albums = Link(QStringLiteral("Albumy"), QStringLiteral("AlbumsLink"));
    connect(albums, &QPushButton::clicked, this, [this] { ShowTopList(TTopKind::Albums); });
    topLinks->addWidget(artists);
    topLinks->addWidget(albums);
    side->addWidget(summaryBox);
    side->addWidget(topBox);
    side->addStretch();

    pages_ = new QStackedWidget;
    NameControl(pages_, QStringLiteral("Pages"));
    // Pages are added in the order of TPage, because ShowPage and CurrentPage treat a TPage value
    // and a stack index as the same thing; reordering these lines changes which page each link
    // opens.
    pages_->addWidget(MakeGeneralPage());
    pages_->addWidget(MakeRankingPage());
    pages_->addWidget(MakeFormatsPage());
    pages_->addWidget(MakeTimePage());
    // Places run on across groups: this page holds 1–3 under "Top 3" and 4–12 under "Top 12", and
    // the next holds 13–20 under "Top 20" and 21–24 under "Poza listą".
    pages_->addWidget(MakeTopPage(1, 12, {{QStringLiteral("Top 3"), 3}, {QStringLiteral("Top 12"), 12}}));
    pages_->addWidget(MakeTopPage(13, 24, {{QStringLiteral("Top 20"), 20}, {QStringLiteral("Poza listą"), 24}}));
    pages_->addWidget(MakeTooFewPage());

    // Status line.
    status_ = new QLabel;
    NameControl(status_, QStringLiteral("StatusLabel"));
    // A minimum width of 1 lets a long status text be cut off instead of widening the window.
    status_->setMinimumWidth(1);
    progress_ = new QProgressBar;
    NameControl(progress_, QStringLiteral("StatusProgress"));
    progress_->setRange(0, 100);
    progress_->setMaximumWidth(160);
    progress_->setTextVisible(false);
    progress_->hide();
    auto *statusLine = new QHBoxLayout;
    statusLine->addWidget(progress_);
    statusLine->addWidget(status_, 1);

    auto *middle = new QHBoxLayout;
    middle->addWidget(sidePanel_);
    middle->addWidget(pages_, 1);
    auto *layout = new QVBoxLayout(this);
    layout->setMenuBar(toolBar_);
    layout->addLayout(middle, 1);
    layout->addLayout(statusLine);
    // Wide enough for every tool bar button, none behind the extension arrow.
    const QMargins margins = layout->contentsMargins();
    setMinimumWidth(
        std::max(minimumSizeHint().width(), toolBar_->sizeHint().width() + margins.left() + margins.right()));

    // Shows the summary's current figures, which are the placeholders until a run or a read of the
    // stored summary.
    ShowFigures();
    UpdateActions();
}

TCountBar *TStat::MakeBar(int slot)
{
    // Slot 0: the count of tracks of 4 to 5 minutes, which has no slot.
    auto *countBar = new TCountBar;
    // bars_ is indexed by the slot number itself, not slot minus one, so ShowFigures can use one
    // index for both arrays.
    if (slot == 0) {
        NameControl(countBar, QStringLiteral("BarFourToFive"));
        fourToFiveBar_ = countBar;
    } else {
        NameControl(countBar, QStringLiteral("Bar%1").arg(slot));
        bars_[static_cast<size_t>(slot)] = countBar;
    }
    return countBar;
}

QLabel *TStat::MakeFigure(int slot)
{
    auto *label = new QLabel;
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Sized for the widest figure expected, a time plus a bitrate unit, so the column keeps its
    // width when the texts change.
    label->setMinimumWidth(label->fontMetrics().horizontalAdvance(QStringLiteral("000:00:00 kb/s")));
    if (slot == 0) {
        NameControl(label, QStringLiteral("FigureFourToFive"));
        fourToFive_ = label;
    } else {
        NameControl(label, QStringLiteral("Figure%1").arg(slot));
        figures_[static_cast<size_t>(slot)] = label;
    }
    return label;
}

namespace {

// A group of figure rows: caption, right-aligned figure and, where asked, a bar.
template <typename MakeFigure, typename MakeBar>
QGroupBox *FigureGroup(const QString &title, const std::vector<TRow> &rows, MakeFigure makeFigure, MakeBar makeBar)
{
    auto *box = new QGroupBox(title);
    auto *grid = new QGridLayout(box);
    // Column 0 (captions) takes the spare width, keeping figures and bars flush to the right.
    grid->setColumnStretch(0, 1);
    int line = 0;
    for (const TRow &row : rows) {
        grid->addWidget(Caption(QString::fromUtf8(row.Caption)), line, 0);
        grid->addWidget(makeFigure(row.Slot), line, 1);
        // makeBar is called only for rows that ask for a bar, so the general page can pass a maker
        // that returns null.
        if (row.Bar)
            grid->addWidget(makeBar(row.Slot), line, 2);
        ++line;
    }
    return box;
}

QWidget *Page(const QList<QGroupBox *> &groups)
{
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    for (QGroupBox *group : groups)
        layout->addWidget(group);
    layout->addStretch();
    return page;
}

} // namespace

// Slots 1–10 only, with no bars.
QWidget *TStat::MakeGeneralPage()
{
    auto figure = [this](int slot) { return MakeFigure(slot); };
    auto none = [](int) { return static_cast<QWidget *>(nullptr); };
    return Page({
        FigureGroup(QStringLiteral("Biblioteka"), {{1, "Wykonawców"}, {2, "Albumów"}, {3, "Playlist"}}, figure, none),
        FigureGroup(QStringLiteral("Utwory"), {{4, "Utworów"}, {5, "Łączny czas trwania"}, {6, "Rozmiar plików"}},
                    figure, none),
        FigureGroup(QStringLiteral("Średnia"),
                    {{7, "Średni ranking utworów (%)"},
                     {8, "Średni bitrate utworów"},
                     {9, "Średni rozmiar plików"},
                     {10, "Średnia ilość utworów w albumie"}},
                    figure, none),
    });
}

QWidget *TStat::MakeRankingPage()
{
    auto figure = [this](int slot) { return MakeFigure(slot); };
    auto bar = [this](int slot) { return MakeBar(slot); };
    return Page({
        FigureGroup(QStringLiteral("Ranking"), {{11, "Utworów ocenionych:"}, {12, "Utworów nieocenionych:"}}, figure,
                    bar),
        FigureGroup(QStringLiteral("Przedziały"),
                    {{13, "Utworów ocenionych na 100%", true},
                     {14, "Utworów w przedziale 91-99%", true},
                     {15, "Utworów w przedziale 81-90%", true},
                     {16, "Utworów w przedziale 71-80%", true},
                     {17, "Utworów w przedziale 61-70%", true},
                     {18, "Utworów w przedziale 51-60%", true},
                     {19, "Utworów w przedziale 41-50%", true},
                     {20, "Utworów w przedziale 31-40%", true},
                     {21, "Utworów w przedziale 21-30%", true},
                     {22, "Utworów w przedziale 11-20%", true},
                     {23, "Utworów w przedziale 1-10%", true}},
                    figure, bar),
    });
}

QWidget *TStat::MakeFormatsPage()
{
    auto figure = [this](int slot) { return MakeFigure(slot); };
    auto bar = [this](int slot) { return MakeBar(slot); };
    std::vector<TRow> rows;
    // Seventeen rows in the order of SummaryFormats; slot 31, a second mpp slot, gets no row, and
    // ShowFigures shows it on the mpp row of slot 30.
    static const std::array<std::pair<int, const char *>, FormatCount> formats{{
        {24, "Plików w formacie aac"},
        {25, "Plików w formacie ape"},
        {26, "Plików w formacie flac"},
        {27, "Plików w formacie mp+"},
        {28, "Plików w formacie mp3"},
        {29, "Plików w formacie mpc"},
        {30, "Plików w formacie mpp"},
        {32, "Plików w formacie ofr"},
        {33, "Plików w formacie ogg"},
        {34, "Plików w formacie vqf"},
        {35, "Plików w formacie wav"},
        {36, "Plików w formacie wma"},
        {49, "Plików w formacie m4a"},
        {50, "Plików w formacie opus"},
        {51, "Plików w formacie wv"},
        {52, "Plików w formacie aif"},
        {53, "Plików w formacie aiff"},
    }};
    for (const auto &[slot, caption] : formats)
        rows.push_back({slot, caption, true});
    return Page({FigureGroup(QStringLiteral("Format plików"), rows, figure, bar)});
}

QWidget *TStat::MakeTimePage()
{
    auto figure = [this](int slot) { return MakeFigure(slot); };
    auto bar = [this](int slot) { return MakeBar(slot); };
    return Page({
        FigureGroup(QStringLiteral("Ogólne"), {{37, "Średni czas trwania albumu"}, {38, "Średni czas trwania utworu"}},
                    figure, bar),
        FigureGroup(QStringLiteral("Przedziały czasowe"),
                    {{39, "Utworów poniżej 2 minut", true},
                     {40, "Utworów 2-3 minutowych", true},
                     {41, "Utworów 3-4 minutowych", true},
                     {0, "Utworów 4-5 minutowych", true},
                     {42, "Utworów 5-6 minutowych", true},
                     {43, "Utworów 6-7 minutowych", true},
                     {44, "Utworów 7-9 minutowych", true},
                     {45, "Utworów 9-12 minutowych", true},
                     {46, "Utworów 12-15 minutowych", true},
                     {47, "Utworów 15-20 minutowych", true},
                     {48, "Utworów powyżej 20 minut", true}},
                    figure, bar),
    });
}

QWidget *TStat::MakeTopPage(int firstPlace, int lastPlace, const QList<std::pair<QString, int>> &groups)
{
    QList<QGroupBox *> boxes;
    int place = firstPlace;
    for (const auto &[title, groupEnd] : groups) {
        auto *box = new QGroupBox(title);
        auto *grid = new QGridLayout(box);
        grid->setColumnStretch(1, 1);
        // Stops at whichever comes first, the end of this group or the page's last place; place is
        // not reset, so the next group starts where this one ended.
        for (int line = 0; place <= groupEnd && place <= lastPlace; ++place, ++line) {
            auto *number = new QLabel(PlaceText(place));
            auto *name = new QLabel;
            NameControl(name, QStringLiteral("TopName") + PlaceText(place));
            name->setMinimumWidth(1);
            auto *count = new QLabel;
            NameControl(count, QStringLiteral("TopCount") + PlaceText(place));
            count->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            QString style;
            // Places 2–3 are green, 21–23 maroon, 24 bold maroon and 1 bold blue; the rest keep an
            // empty style sheet.
            if (place == 1)
                style = QStringLiteral("color: #0000ff; font-weight: bold;");
            else if (place <= 3)
                style = QStringLiteral("color: #008000;");
            else if (place == 24)
                style = QStringLiteral("color: #800000; font-weight: bold;");
            else if (place >= 21)
                style = QStringLiteral("color: #800000;");
            for (QLabel *label : {number, name, count})
                label->setStyleSheet(style);
            grid->addWidget(number, line, 0);
            grid->addWidget(name, line, 1);
            grid->addWidget(count, line, 2);
            // Stored under place minus one, so both top pages fill one 24-entry array that
            // FillTopPlaces walks.
            topNames_[static_cast<size_t>(place - 1)] = name;
            topCounts_[static_cast<size_t>(place - 1)] = count;
        }
        boxes << box;
    }
    return Page(boxes);
}

QWidget *TStat::MakeTooFewPage()
{
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    auto *text = new TLinesLabel(TooFewText);
    NameControl(text, QStringLiteral("TooFewLabel"));
    layout->addWidget(text);
    layout->addStretch();
    return page;
}

int TStat::Open()
{
    // Each opening starts on the general page, and the actions are refreshed because a stored
    // summary may have appeared since the last opening.
    ShowPage(PageGeneral);
    UpdateActions();
    return exec();
}

void TStat::ShowFigures()
{
    const TSummaryFigures &f = summary_.Figures();
    for (int slot = 1; slot <= SlotCount; ++slot) {
        // The null test leaves out slots that no page creates a label for, such as 31.
        if (QLabel *label = figures_[static_cast<size_t>(slot)])
            label->setText(f.Slot(slot));
    }
    // The mpp row shows the later of the two slots that hold it.
    figures_[30]->setText(f.Slot(31));
    fourToFive_->setText(f.FourToFiveMinutes);

    // Bars from the texts shown, group by group.
    auto number = [](const QString &text) { return text.toLongLong(); };
    // Each bar is drawn against the largest count in its group: counts 5, 10 and 0 give 5 of 10,
    // 10 of 10 and 0 of 10.
    auto groupBars = [&](std::vector<std::pair<TCountBar *, QLabel *>> group) {
        long long maximum = 0;
        for (const auto &[bar, label] : group)
            maximum = std::max(maximum, number(label->text()));
        for (const auto &[bar, label] : group)
            bar->SetCount(number(label->text()), maximum);
    };
    std::vector<std::pair<TCountBar *, QLabel *>> ranking, formats, lengths;
    for (int slot = 13; slot <= 23; ++slot)
        ranking.emplace_back(bars_[static_cast<size_t>(slot)], figures_[static_cast<size_t>(slot)]);
    // Collects slots 24–30, 32–36 and 49–53, the 17 format rows, in page order.
    for (int slot = 24; slot <= SlotCount; ++slot)
        if (slot != 31 && (slot <= 36 || slot >= FirstTodaySlot))
            formats.emplace_back(bars_[static_cast<size_t>(slot)], figures_[static_cast<size_t>(slot)]);
    for (int slot = 39; slot <= 48; ++slot) {
        lengths.emplace_back(bars_[static_cast<size_t>(slot)], figures_[static_cast<size_t>(slot)]);
        // The 4-to-5-minute pair goes in right after slot 41, so the length group follows the
        // order of the time page.
        if (slot == 41)
            lengths.emplace_back(fourToFiveBar_, fourToFive_);
    }
    groupBars(ranking);
    groupBars(formats);
    groupBars(lengths);
}

QString TStat::FigureText(int slot) const
{
    // Slot 31 has no label; its text is read from the mpp row of slot 30, where ShowFigures puts
    // it.
    if (slot == 31)
        return figures_[30]->text();
    return figures_[static_cast<size_t>(slot)]->text();
}

QString TStat::FourToFiveText() const
{
    return fourToFive_->text();
}

void TStat::UpdateActions()
{
    readLast_->setEnabled(summary_.HasStored());
    // Each top-page action is enabled only on the other top page, so neither can be used off the
    // top pages.
    firstTop_->setEnabled(CurrentPage() == PageTopSecond);
    secondTop_->setEnabled(CurrentPage() == PageTopFirst);
}

TStat::TPage TStat::CurrentPage() const
{
    return static_cast<TPage>(pages_->currentIndex());
}

void TStat::ShowPage(TPage page)
{
    pages_->setCurrentIndex(page);
    UpdateActions();
}

void TStat::ShowTopList(TTopKind kind)
{
    const QList<TTopPlace> places = TopPlaces(summary_.Lists(), kind);
    if (places.isEmpty()) {
        ShowPage(PageTooFew);
        return;
    }
    // The kind is remembered only when the list is long enough, so the page actions keep paging
    // the last list that was actually shown.
    shownKind_ = kind;
    FillTopPlaces(places);
    ShowPage(PageTopFirst);
}

void TStat::FillTopPlaces(const QList<TTopPlace> &places)
{
    for (int i = 0; i < TopPlaceCount; ++i) {
        // value() returns an empty TTopPlace for a missing index, so a list shorter than 24 places
        // leaves the remaining labels blank.
        topNames_[static_cast<size_t>(i)]->setText(places.value(i).Name);
        topCounts_[static_cast<size_t>(i)]->setText(places.value(i).Count);
    }
}

void TStat::ShowFirstTopPage()
{
    // The list shown must still be long enough (an artist summary empties
    // both lists).
    ShowPage(TopPlaces(summary_.Lists(), shownKind_).isEmpty() ? PageTooFew : PageTopFirst);
}

// Checks the list again for the same reason as ShowFirstTopPage.
void TStat::ShowSecondTopPage()
{
    ShowPage(TopPlaces(summary_.Lists(), shownKind_).isEmpty() ? PageTooFew : PageTopSecond);
}

int TStat::CountPlaylists() const
{
    const QString folder = host_.Info().Path.PlaylistFolder;
    // An empty path is checked first because QDir("") is the current directory, whose files would
    // otherwise be counted.
    if (folder.isEmpty())
        return 0;
    return static_cast<int>(
        QDir(folder).entryList({QStringLiteral("*.tnp")}, QDir::Files | QDir::Hidden | QDir::System).size());
}

void TStat::RunSummary()
{
    // This object is passed as the progress sink; if Run throws, the error passes on through this
    // slot after Run has enabled the controls again.
    const bool done = summary_.Run(host_.Info().Path.LibraryIndexPath, CountPlaylists(), *this);
    // An index without artists means nothing was shown or stored: the user is told, the status
    // line is cleared and the dialog closes.
    if (!done) {
        inform_(this, EmptyLibraryText);
        SetStatusText(QString());
        close();
        return;
    }
    ShowFigures();
    // Run stores the summary, so this normally enables reading the last summary.
    UpdateActions();
}

void TStat::ReadLastSummary()
{
    summary_.ReadStored();
    ShowFigures();
    // Returns to the general page because the top lists read back may differ from the ones on a
    // top page.
    ShowPage(PageGeneral);
}

void TStat::SetStatusText(const QString &text)
{
    status_->setText(text);
}

void TStat::ShowProgress(bool visible)
{
    progress_->setVisible(visible);
}

void TStat::SetProgress(int percent)
{
    // Clamped to the bar's range of 0–100.
    progress_->setValue(qBound(0, percent, 100));
}

void TStat::SetBusy(bool busy)
{
    host_.SetBusy(busy);
    // Disabling the tool bar and side panel keeps the user from starting another run or changing
    // page while the walk calls ProcessEvents.
    toolBar_->setEnabled(!busy);
    sidePanel_->setEnabled(!busy);
}

void TStat::ProcessEvents()
{
    host_.ProcessEvents();
}

// In QDialog, close, reject and accept all end in done, so every way of closing plays the close
// animation before the dialog hides.
void TStat::done(int result)
{
    AnimateClose(this, TClosingWindow::Dialog, host_.Info().Settings.Options.Animation);
    QDialog::done(result);
}
