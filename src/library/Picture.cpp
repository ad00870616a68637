/*
 * Reads a cover picture off the GUI thread and shows it in the cover window. LoadCoverImage
 * decodes a file into a TCoverImage. TPicture::LoadCover runs it on the global thread pool and
 * hands the result back to ApplyCover on the main thread, where a request counter drops results
 * that are stale or already shown. TCoverView only paints the image it is given, placing it by the
 * mode and smoothing that the panel selects through ApplyView. The file-scope loader and pending
 * count are shared by every TPicture, and SavePicture writes whatever image the view currently
 * holds.
 */
#include "library/Picture.h"

#include "app/MarlowInfo.h"
#include "library/CoverArt.h"
#include "platform/Jpeg.h"
#include "widgets/CloseAnimation.h"
#include "widgets/ControlName.h"
#include "widgets/FileDialogs.h"
#include "widgets/JpegImage.h"

#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDockWidget>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QImageReader>
#include <QLabel>
#include <QMainWindow>
#include <QPainter>
#include <QPointer>
#include <QRadioButton>
#include <QSaveFile>
#include <QStatusBar>
#include <QThreadPool>
#include <QToolBar>
#include <QVBoxLayout>

#include <future>
#include <memory>

// JPEG names go to JpegImage::Read, which fills Error and SourceSize itself and may scale toward
// minSize. Every other name is read as a bitmap at full size, with minSize unused.
TCoverImage LoadCoverImage(const QString &path, QSize minSize)
{
    TCoverImage result;
    if (CoverArt::IsJpegName(path)) {
        result.Image = JpegImage::Read(path, &result.Error, minSize, &result.SourceSize);
        return result;
    }
    // The size the bitmap declares is checked before it is decoded, against
    // the budget JPEG pictures have (a header of a few bytes can ask for
    // gigabytes).
    QImageReader reader(path, "bmp");
    // reader.size() reads only the header. The product is taken in long long because two int sides
    // can overflow: 50000 × 50000 is 2.5 billion, past the 32-bit int range. An invalid size
    // reports the reader's own error instead of the size message.
    const QSize declared = reader.size();
    if (!declared.isValid() || static_cast<long long>(declared.width()) * declared.height() > Jpeg::MaxPixels) {
        result.Error = declared.isValid() ? QStringLiteral("Picture larger than 50 megapixels") : reader.errorString();
        return result;
    }
    QImage image = reader.read();
    if (image.isNull()) {
        result.Error = reader.errorString();
        return result;
    }
    // SourceSize is taken before the conversion, so it records the file's dimensions; RGB32 gives
    // every bitmap one pixel format.
    result.SourceSize = image.size();
    result.Image = image.convertToFormat(QImage::Format_RGB32);
    return result;
}

TCoverView::TCoverView(QWidget *parent) : QWidget(parent)
{
    // Auto-fill paints the palette background, so the area left around a Normal or Fit picture is
    // cleared on each repaint.
    setAutoFillBackground(true);
    setMinimumSize(120, 120);
}

// Each setter stores its value and schedules a repaint; none of them computes the placement, which
// PictureRect works out at paint time.
void TCoverView::SetImage(const QImage &image)
{
    image_ = image;
    update();
}

void TCoverView::SetMode(TMode mode)
{
    mode_ = mode;
    update();
}

void TCoverView::SetSmooth(bool on)
{
    smooth_ = on;
    update();
}

void TCoverView::SetPlaceholder(const QString &text)
{
    placeholder_ = text;
    update();
}

// An empty image gives an empty rectangle. Example with a 400×300 area and an 800×400 picture: Fit
// scales it to 400×200 and centres it about 50 pixels down; Stretch returns the whole area; Normal
// keeps 800×400 centred, so 200 pixels hang past each side and 50 above and below, and are
// clipped.
QRect TCoverView::PictureRect() const
{
    if (image_.isNull())
        return {};
    const QRect area = rect();
    switch (mode_) {
    case Stretch:
        return area;
    case Fit: {
        const QSize size = image_.size().scaled(area.size(), Qt::KeepAspectRatio);
        QRect target(QPoint(0, 0), size);
        target.moveCenter(area.center());
        return target;
    }
    case Normal:
        break;
    }
    QRect target(QPoint(0, 0), image_.size());
    target.moveCenter(area.center());
    return target;
}

void TCoverView::paintEvent(QPaintEvent *)
{
    // Without a picture only the placeholder is drawn, wrapped and centred; an empty placeholder
    // leaves just the background.
    if (image_.isNull()) {
        if (!placeholder_.isEmpty()) {
            QPainter painter(this);
            painter.setPen(palette().color(QPalette::WindowText));
            painter.drawText(rect(), Qt::AlignCenter | Qt::TextWordWrap, placeholder_);
        }
        return;
    }
    QPainter painter(this);
    // The smoothing flag chooses between filtered and nearest-neighbour sampling whenever the
    // picture is scaled into PictureRect.
    painter.setRenderHint(QPainter::SmoothPixmapTransform, smooth_);
    painter.drawImage(PictureRect(), image_);
}

namespace {

// Both are shared by every TPicture window. loadsPending rises in LoadCover and falls in the
// callback queued to the application object, even when the window is gone. An empty pictureLoader
// means LoadCoverImage.
int loadsPending = 0;
TPicture::TLoader pictureLoader;

const QString NoData = QStringLiteral("brak danych");

// Value labels start at NoData, so a field shows that text until a load fills it.
QLabel *ValueLabel(const QString &name, QWidget *parent)
{
    auto *label = new QLabel(NoData, parent);
    NameControl(label, name);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return label;
}

} // namespace

TPicture::TPicture(TMarlowInfo &info, QWidget *parent) : QDialog(parent), info_(info)
{
    setObjectName(QStringLiteral("Picture"));
    setWindowTitle(QString::fromUtf8("Okładka albumu"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint |
                   Qt::WindowCloseButtonHint);
    setSizeGripEnabled(true);
    resize(640, 480);

    // The inner main window carries the tool bar, the dockable panel and the
    // status line.
    auto *frame = new QMainWindow(this);
    // Qt::Widget turns the QMainWindow into an ordinary child, so its tool bar, dock area and
    // status bar sit inside the dialog's layout instead of in a separate window.
    frame->setWindowFlags(Qt::Widget);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(frame);

    view_ = new TCoverView(frame);
    NameControl(view_, QStringLiteral("PictureArea"));
    frame->setCentralWidget(view_);

    dock_ = new QDockWidget(QStringLiteral("Informacje"), frame);
    NameControl(dock_, QStringLiteral("InfoDock"));
    dock_->setFeatures(QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable);
    auto *panel = new QWidget(dock_);
    auto *grid = new QGridLayout(panel);
    auto *viewHeading = new QLabel(QStringLiteral("Widok:"), panel);
    QFont bold = viewHeading->font();
    bold.setBold(true);
    viewHeading->setFont(bold);
    grid->addWidget(viewHeading, 0, 0, 1, 2);
    smooth_ = new QCheckBox(QString::fromUtf8("Wygładzanie krawędzi"), panel);
    NameControl(smooth_, QStringLiteral("SmoothCheckBox"));
    smooth_->setChecked(true);
    grid->addWidget(smooth_, 1, 0, 1, 2);
    normal_ = new QRadioButton(QStringLiteral("Normalny"), panel);
    NameControl(normal_, QStringLiteral("NormalRadio"));
    normal_->setChecked(true);
    stretch_ = new QRadioButton(QString::fromUtf8("Rozciągnięcie"), panel);
    NameControl(stretch_, QStringLiteral("StretchRadio"));
    fit_ = new QRadioButton(QStringLiteral("Dopasowanie do okna"), panel);
    NameControl(fit_, QStringLiteral("FitRadio"));
    grid->addWidget(normal_, 2, 0, 1, 2);
    grid->addWidget(stretch_, 3, 0, 1, 2);
    grid->addWidget(fit_, 4, 0, 1, 2);
    auto *line = new QFrame(panel);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    grid->addWidget(line, 5, 0, 1, 2);
    auto *fileHeading = new QLabel(QStringLiteral("Informacje o pliku:"), panel);
    fileHeading->setFont(bold);
    grid->addWidget(fileHeading, 6, 0, 1, 2);
    fileName_ = ValueLabel(QStringLiteral("FileNameValue"), panel);
    resolution_ = ValueLabel(QStringLiteral("ResolutionValue"), panel);
    depth_ = ValueLabel(QStringLiteral("DepthValue"), panel);
    size_ = ValueLabel(QStringLiteral("SizeValue"), panel);
    // Rows 0–6 hold the view choices and the headings. The four caption/value pairs follow from
    // row 7, and the stretch goes on the row after the last pair (row 11), which pushes everything
    // up.
    int row = 7;
    for (auto [caption, value] : {std::pair{"Nazwa pliku:", fileName_}, std::pair{"Rozdzielczość:", resolution_},
                                  std::pair{"Głębia kolorów:", depth_}, std::pair{"Rozmiar:", size_}}) {
        // The caption labels its value for a screen reader too.
        auto *label = new QLabel(QString::fromUtf8(caption), panel);
        label->setBuddy(value);
        grid->addWidget(label, row, 0);
        grid->addWidget(value, row, 1);
        ++row;
    }
    grid->setRowStretch(row, 1);
    grid->setColumnStretch(1, 1);
    dock_->setWidget(panel);
    frame->addDockWidget(Qt::LeftDockWidgetArea, dock_);

    auto *bar = new QToolBar(QStringLiteral("Pasek narzędzi"), frame);
    NameControl(bar, QStringLiteral("PictureToolBar"));
    bar->setMovable(false);
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    auto action = [bar](const QString &caption) { return AddNamedAction(bar, caption); };
    // The close action calls reject, which ends in done and so makes any pending load stale.
    connect(action(QStringLiteral("Zamknij podgląd okładki")), &QAction::triggered, this, &QDialog::reject);
    bar->addSeparator();
    saveAction_ = action(QString::fromUtf8("Zapisz okładkę jako..."));
    connect(saveAction_, &QAction::triggered, this, &TPicture::SaveCoverAs);
    connect(action(QString::fromUtf8("Usuń okładkę albumu")), &QAction::triggered, this, &TPicture::DeleteRequested);
    bar->addSeparator();
    // The dock's own toggle action keeps the button in step with the panel's visibility, including
    // when the panel is closed from its title bar.
    QAction *panelToggle = dock_->toggleViewAction();
    panelToggle->setText(QStringLiteral("Panel informacyjny"));
    panelToggle->setObjectName(QStringLiteral("Panel informacyjny"));
    bar->addAction(panelToggle);
    frame->addToolBar(bar);

    status_ = new QLabel(frame);
    NameControl(status_, QStringLiteral("StatusLine"));
    frame->statusBar()->addWidget(status_, 1);

    // The save dialog is created once and reused, so its state carries over between saves.
    saveDialog_ = new QFileDialog(this);
    NameControl(saveDialog_, QStringLiteral("SaveCoverDialog"));
    saveDialog_->setAcceptMode(QFileDialog::AcceptSave);
    saveDialog_->setFileMode(QFileDialog::AnyFile);
    // The file written is the chosen name with the cover's extension
    // appended, so the dialog's own question about the typed name would ask
    // about the wrong file.
    saveDialog_->setOption(QFileDialog::DontConfirmOverwrite);
    saveDialog_->setWindowTitle(QString::fromUtf8("Zapisz okładkę jako..."));
    FileDialogs::Prepare(*saveDialog_);

    // Button ids are the TCoverView modes. idToggled fires for the button turned off as well as
    // for the one turned on, so only the checked one applies the view, once per change.
    auto *modes = new QButtonGroup(this);
    modes->addButton(normal_, TCoverView::Normal);
    modes->addButton(stretch_, TCoverView::Stretch);
    modes->addButton(fit_, TCoverView::Fit);
    connect(modes, &QButtonGroup::idToggled, this, [this](int, bool checked) {
        if (checked)
            ApplyView();
    });
    connect(smooth_, &QCheckBox::toggled, this, &TPicture::ApplyView);
    // Runs once so that the view matches the initial choices: Normal, with smoothing on.
    ApplyView();
}

void TPicture::ApplyView()
{
    // Reads the radios and the check box directly, so it can serve both signals without arguments;
    // with no radio checked the mode falls back to Normal.
    view_->SetMode(fit_->isChecked()       ? TCoverView::Fit
                   : stretch_->isChecked() ? TCoverView::Stretch
                                           : TCoverView::Normal);
    view_->SetSmooth(smooth_->isChecked());
}

void TPicture::LoadCover(const QString &folder, std::chrono::milliseconds wait)
{
    // The new request number makes any decode still running for an earlier folder stale. The
    // labels, picture and save action are reset before the worker starts, so nothing of the
    // previous cover stays visible.
    const quint64 request = ++request_;
    folder_ = folder;
    // The path is the folder followed directly by CoverArt's name, with no separator added here.
    // The size is read from disk at once; the resolution and depth only after decoding.
    const QString name = CoverArt::CoverFileName(folder);
    const QString path = folder + name;
    fileName_->setText(name);
    size_->setText(CoverArt::SizeText(QFileInfo(path).size()));
    resolution_->setText(NoData);
    depth_->setText(NoData);
    view_->SetImage({});
    view_->SetPlaceholder(LoadingText());
    status_->setText(LoadingText());
    saveAction_->setEnabled(false);
    state_ = TLoadState::Loading;
    loadError_.clear();

    // Decoded on a worker; the result comes back through the event loop (or
    // is taken here when it is ready within the wait).
    auto decoded = std::make_shared<std::promise<TCoverImage>>();
    const std::shared_future<TCoverImage> cover = decoded->get_future().share();
    // The loader is copied now, so a SetLoader after this call does not affect this load.
    const TLoader load =
        pictureLoader ? pictureLoader : TLoader([](const QString &file) { return LoadCoverImage(file); });
    ++loadsPending;
    // QPointer lets the queued callback see that the window was destroyed; the count is lowered
    // either way.
    QThreadPool::globalInstance()->start([self = QPointer<TPicture>(this), request, path, decoded, cover, load] {
        try {
            decoded->set_value(load(path));
        } catch (...) {
            TCoverImage failed;
            failed.Error = QStringLiteral("The picture could not be read");
            decoded->set_value(failed);
        }
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self, request, cover] {
                --loadsPending;
                if (self)
                    self->ApplyCover(request, cover.get());
            },
            Qt::QueuedConnection);
    });
    // Example: a small cover decoded within the default 100 ms is applied here, before returning.
    // The queued callback then reaches ApplyCover with applied_ already equal to request and does
    // nothing.
    if (cover.wait_for(wait) == std::future_status::ready)
        ApplyCover(request, cover.get());
}

void TPicture::ApplyCover(quint64 request, const TCoverImage &cover)
{
    // Only the picture of the current request is shown, and only once.
    if (request != request_ || request == applied_)
        return;
    applied_ = request;
    view_->SetPlaceholder({});
    status_->clear();
    // A null image is a failure. The reason falls back to a generic text when the loader gave
    // none, and an open window closes through reject.
    if (cover.Image.isNull()) {
        state_ = TLoadState::Failed;
        loadError_ = cover.Error.isEmpty() ? QStringLiteral("The picture could not be read") : cover.Error;
        if (isVisible())
            reject();
        return;
    }
    state_ = TLoadState::Loaded;
    view_->SetImage(cover.Image);
    // The resolution comes from SourceSize, the size in the file; the depth comes from the decoded
    // image.
    resolution_->setText(CoverArt::ResolutionText(cover.SourceSize.width(), cover.SourceSize.height()));
    depth_->setText(CoverArt::DepthText(cover.Image.depth()));
    saveAction_->setEnabled(true);
}

QString TPicture::LoadingText()
{
    return QString::fromUtf8("Wczytywanie okładki…");
}

int TPicture::LoadsPending()
{
    return loadsPending;
}

// Replaces the shared loader for every window. An empty function restores LoadCoverImage from the
// next LoadCover on.
void TPicture::SetLoader(TLoader loader)
{
    pictureLoader = std::move(loader);
}

int TPicture::Open()
{
    return exec();
}

QString TPicture::FileNameText() const
{
    return fileName_->text();
}

QString TPicture::ResolutionText() const
{
    return resolution_->text();
}

QString TPicture::DepthText() const
{
    return depth_->text();
}

QString TPicture::SizeText() const
{
    return size_->text();
}

void TPicture::SaveCoverAs()
{
    // The rule comes from the cover's file name. It fixes the filter offered and the extension
    // that SaveTarget puts on the chosen name. Cancelling, or choosing nothing, saves nothing.
    const CoverArt::TSaveRule rule = CoverArt::SaveRule(fileName_->text());
    saveDialog_->setNameFilters(CoverArt::DialogFilters(rule.Filter));
    if (saveDialog_->exec() != QDialog::Accepted)
        return;
    const QStringList chosen = saveDialog_->selectedFiles();
    if (chosen.isEmpty())
        return;
    SavePicture(CoverArt::SaveTarget(chosen.first(), rule));
}

bool TPicture::SavePicture(const QString &path) const
{
    // Saves the decoded image held by the view, not a copy of the cover file, so a JPEG is encoded
    // again. Without a loaded picture it returns false.
    const QImage &image = view_->Image();
    if (image.isNull())
        return false;
    if (!CoverArt::IsJpegName(path))
        return image.save(path, "BMP");
    return JpegImage::Write(image, path);
}

void TPicture::done(int result)
{
    // A picture still being decoded is not wanted any more.
    ++request_;
    // The closing animation runs before QDialog::done, with the animation setting passed along.
    AnimateClose(this, TClosingWindow::Dialog, info_.Settings.Options.Animation);
    QDialog::done(result);
}
