#include "library/CoverCommands.h"

#include "app/MarlowInfo.h"
#include "commands/CommandGuard.h"
#include "commands/Commands.h"
#include "commands/FrameHost.h"
#include "commands/MenuLayout.h"
#include "library/CoverArt.h"
#include "library/Picture.h"
#include "platform/Error.h"
#include "widgets/ControlName.h"
#include "widgets/FileDialogs.h"

#include <QAction>
#include <QCoreApplication>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPointer>
#include <QThreadPool>

#include <chrono>
#include <future>
#include <memory>

namespace {

const QSize ThumbnailSize(100, 99);
// How long the window waits for a mini cover before it shows the album
// without one, and for the cover window's picture before the window shows
// that it is loading.
constexpr std::chrono::milliseconds ThumbnailWait(100);

int thumbnailsPending = 0;
TCoverCommands::TLoader thumbnailLoader;

QString UnreadableText(const QString &path)
{
    return QString::fromUtf8("Nie można wczytać okładki albumu:\n%1\n"
                             "Plik nie jest poprawnym obrazem JPEG ani mapą bitową.")
        .arg(path);
}

// The mini cover of a cover that cannot be read: an empty frame, so the
// album still counts as having a cover and it can be deleted.
QPixmap UnreadablePicture()
{
    QPixmap picture(ThumbnailSize);
    picture.fill(QColor(0xE0, 0xE0, 0xE0));
    QPainter painter(&picture);
    painter.setPen(Qt::darkGray);
    painter.drawRect(picture.rect().adjusted(0, 0, -1, -1));
    painter.drawText(picture.rect(), Qt::AlignCenter, QStringLiteral("?"));
    return picture;
}

} // namespace

TCoverCommands::TCoverCommands(TFrameHost &host)
    : host_(host), question_(host.Window()), picture_(new TPicture(host.Info(), host.Window())),
      addDialog_(new QFileDialog(host.Window()))
{
    NameControl(addDialog_, QStringLiteral("AddCoverDialog"));
    addDialog_->setFileMode(QFileDialog::ExistingFile);
    addDialog_->setAcceptMode(QFileDialog::AcceptOpen);
    addDialog_->setWindowTitle(QString::fromUtf8("Dodaj okładkę albumu"));
    addDialog_->setNameFilters(CoverArt::DialogFilters(CoverArt::AddFilter()));
    FileDialogs::Prepare(*addDialog_);
    host.Views().SetCoverThumbnailSource([this] { ShowCoverThumbnail(); });
    connect(picture_, &TPicture::DeleteRequested, this, [this] { host_.Commands().Trigger(TCommandId::DeleteCover); });
}

TCoverCommands::~TCoverCommands() = default;

void TCoverCommands::CreateCommands(TCommands &commands)
{
    commands.Add(
        TCommandId::AddCover, QString::fromUtf8("Dodaj okładkę albumu"), 6, [this] { AddCover(); },
        [this] { return CanAddCover(); });
    commands.Add(
        TCommandId::CoverWindow, QString::fromUtf8("Okładka albumu"), 47, [this] { ShowCover(); },
        [this] { return CoverShown(); });
    commands.Add(
        TCommandId::DeleteCover, QString::fromUtf8("Usuń okładkę albumu"), 0, [this] { DeleteCover(); },
        [this] { return CoverShown(); });
}

void TCoverCommands::MenusCreated(TCommands &commands)
{
    MenuLayout::TTags tags;
    menu_ = new QMenu(host_.Window());
    NameControl(menu_, QStringLiteral("CoverMenu"));
    MenuLayout::Fill(menu_, MenuLayout::CoverMenu(), commands, &tags);
    QAction *add = tags.value(QStringLiteral("AddCover"));
    QAction *show = tags.value(QStringLiteral("CoverWindow"));
    connect(menu_, &QMenu::aboutToShow, this, [this, add, show] {
        // A hidden action reads as disabled: ask the commands themselves.
        TCommands &commands = host_.Commands();
        commands.Update();
        add->setVisible(commands.Action(TCommandId::AddCover)->isEnabled());
        show->setVisible(commands.Action(TCommandId::CoverWindow)->isEnabled());
    });
    // The menu opens on the mini cover and on the box around it.
    QLabel *cover = host_.Views().CoverLabel();
    for (QWidget *widget : {static_cast<QWidget *>(cover), cover->parentWidget()}) {
        widget->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(widget, &QWidget::customContextMenuRequested, this,
                [this, widget](const QPoint &at) { menu_->popup(widget->mapToGlobal(at)); });
    }
}

void TCoverCommands::ShowCoverThumbnail()
{
    const quint64 request = ++thumbnailRequest_;
    const QString path = CoverArt::CoverFile(host_.Info().Path.CurrentFolder);
    if (path.isEmpty()) {
        thumbnailShown_ = request;
        host_.Views().SetCoverThumbnail({});
        return;
    }

    auto decoded = std::make_shared<std::promise<TCoverImage>>();
    const std::shared_future<TCoverImage> cover = decoded->get_future().share();
    const TLoader load = thumbnailLoader ? thumbnailLoader : TLoader(&LoadCoverImage);
    ++thumbnailsPending;
    QThreadPool::globalInstance()->start([self = QPointer<TCoverCommands>(this), request, path, decoded, cover, load] {
        try {
            decoded->set_value(load(path, ThumbnailSize));
        } catch (...) {
            decoded->set_value(TCoverImage{});
        }
        // Back on the window's thread.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self, request, path, cover] {
                --thumbnailsPending;
                if (self)
                    self->ApplyThumbnail(request, path, cover.get());
            },
            Qt::QueuedConnection);
    });
    if (cover.wait_for(ThumbnailWait) == std::future_status::ready)
        ApplyThumbnail(request, path, cover.get());
    else
        host_.Views().SetCoverThumbnail({});
}

void TCoverCommands::ApplyThumbnail(quint64 request, const QString &path, const TCoverImage &cover)
{
    // Only the latest request is shown, and only once.
    if (request != thumbnailRequest_ || request == thumbnailShown_)
        return;
    thumbnailShown_ = request;
    if (cover.Image.isNull()) {
        host_.Views().SetCoverThumbnail(UnreadablePicture());
        CommandGuard::ShowError(UnreadableText(path));
        return;
    }
    host_.Views().SetCoverThumbnail(QPixmap::fromImage(cover.Image));
}

int TCoverCommands::ThumbnailsPending()
{
    return thumbnailsPending;
}

void TCoverCommands::SetThumbnailLoader(TLoader loader)
{
    thumbnailLoader = std::move(loader);
}

bool TCoverCommands::CanAddCover() const
{
    return host_.Tracks().HasRows() && !CoverShown() && !host_.Info().PlaylistView;
}

bool TCoverCommands::CoverShown() const
{
    return host_.Views().CoverVisible();
}

void TCoverCommands::AddCover()
{
    if (addDialog_->exec() != QDialog::Accepted)
        return;
    const QStringList chosen = addDialog_->selectedFiles();
    if (chosen.isEmpty())
        return;
    // A copy that cannot be made (a cover of that name exists) is not
    // reported: the mini cover shows whatever cover the folder has.
    CoverArt::AddCover(host_.Info().Path.CurrentFolder, chosen.first());
    ShowCoverThumbnail();
}

void TCoverCommands::ShowCover()
{
    // The window opens at once and shows the picture when it is decoded; a
    // picture that cannot be read is reported instead (the window closes).
    const QString folder = host_.Info().Path.CurrentFolder;
    const QString path = folder + CoverArt::CoverFileName(folder);
    picture_->LoadCover(folder, ThumbnailWait);
    if (picture_->LoadState() != TPicture::TLoadState::Failed)
        picture_->Open();
    if (picture_->LoadState() == TPicture::TLoadState::Failed)
        throw TError(UnreadableText(path));
}

void TCoverCommands::DeleteCover()
{
    if (!question_.AskYesNo(QString::fromUtf8("Czy na pewno mam usunąć okładkę albumu?")))
        return;
    // A delete that fails is not reported; the mini cover goes all the same.
    const QString path = CoverArt::CoverFile(host_.Info().Path.CurrentFolder);
    if (!path.isEmpty())
        QFile::remove(path);
    host_.Views().SetCoverThumbnail({});
    if (picture_->isVisible())
        picture_->reject();
}
