/*
 * Runs the update window: a version check, an optional installer download, a signature check and
 * the hand-over to the installer. Both transfers go through one THttpDownload into the download
 * folder, and request_ records which one is under way so that TransferDone sends the result to
 * DescriptorArrived or InstallerArrived. Download reuses the descriptor file written by the last
 * check. Once the installer arrives the window hides, a worker thread verifies the file, and
 * InstallerChecked warns, asks or starts the installer and ends the program. verifying_ and the
 * downloader's own state block a second transfer.
 */
#include "settings/NewVersion.h"

#include "app/MarlowInfo.h"
#include "platform/HttpDownload.h"
#include "settings/UpdateCheck.h"
#include "widgets/CloseAnimation.h"
#include "widgets/ControlName.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QMessageBox>
#include <QProcess>
#include <QProgressBar>
#include <QScreen>
#include <QThread>
#include <QToolBar>
#include <QVBoxLayout>

#include <cstdlib>
#include <memory>

namespace {

// Fixed client size of the window; the layout below is arranged to fit it.
constexpr int ClientWidth = 411;
constexpr int ClientHeight = 235;

// The installer is started as a program of its own, detached, in the
// download folder; the program then ends without its closing steps, so that
// the installer may replace its files.
class TProcessLauncher : public TInstallerLauncher {
public:
    bool StartInstaller(const QString &path) override
    {
        // Sets owner permissions only, replacing whatever the file had, so the downloaded file can
        // be executed.
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // Started with its own folder as the working directory; false when the process could not
        // be launched.
        return QProcess::startDetached(path, {}, QFileInfo(path).absolutePath());
    }
    // _Exit skips destructors, atexit handlers and stream flushing, so nothing more of the program
    // runs once the installer has started.
    void EndProgram() override { std::_Exit(0); }
};

QLabel *Value(const QString &name, QWidget *parent)
{
    // Starts with the no-data text, the same text Reset writes back.
    auto *label = new QLabel(UpdateCheck::NoData, parent);
    NameControl(label, name);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

QGroupBox *Group(const QString &title, QWidget *parent)
{
    auto *group = new QGroupBox(title, parent);
    return group;
}

QGridLayout *Rows(QGroupBox *group, const std::initializer_list<std::pair<const char *, QWidget *>> &rows)
{
    auto *grid = new QGridLayout(group);
    grid->setContentsMargins(8, 2, 8, 4);
    grid->setVerticalSpacing(2);
    grid->setHorizontalSpacing(8);
    int row = 0;
    for (const auto &[caption, value] : rows) {
        // The caption labels its value for a screen reader too.
        auto *label = new QLabel(QString::fromUtf8(caption), group);
        label->setBuddy(value);
        grid->addWidget(label, row, 0);
        grid->addWidget(value, row, 1);
        ++row;
    }
    grid->setColumnStretch(1, 1);
    return grid;
}

} // namespace

const QString TNewVersion::Caption = QStringLiteral("Nowa wersja programu");
const QString TNewVersion::DownloadingText = QStringLiteral("Trwa pobieranie pliku... Proszę czekać...");
const QString TNewVersion::NewVersionFoundText = QStringLiteral("Już jest nowa wersja programu Tonaris!!!");
const QString TNewVersion::NoConnectionText = QStringLiteral("Błąd! Brak połączenia z serwerem!");
const QString TNewVersion::UpdateQuestion = QStringLiteral("Czy uaktualnić mam teraz program Tonaris?");
const QString TNewVersion::NotAuthenticText = QStringLiteral(
    "Pobrany plik instalacyjny nie ma prawidłowego podpisu wydawcy programu Tonaris. Instalator nie zostanie "
    "uruchomiony, a pobrany plik został usunięty.");
const QString TNewVersion::NotStartedText = QStringLiteral("Nie udało się uruchomić programu instalacyjnego.");
const QString TNewVersion::PackageManagerText = QStringLiteral("Nową wersję dostarczy menedżer pakietów systemu.");

namespace {
#ifdef TONARIS_PACKAGED
// Set by the build: a packaged build hides Download and names the package manager instead.
constexpr bool PackagedBuild = true;
#else
constexpr bool PackagedBuild = false;
#endif
} // namespace

TNewVersion::TNewVersion(TMarlowInfo &info, QWidget *parent)
    : QDialog(parent), info_(info), addresses_(TWebAddresses::Defaults()), publicKey_(UpdateCheck::BuiltInPublicKey()),
      launcher_(std::make_unique<TProcessLauncher>()), ask_([](QWidget *owner, const QString &text) {
          return QMessageBox::question(owner, QStringLiteral("Tonaris"), text, QMessageBox::Yes | QMessageBox::No) ==
                 QMessageBox::Yes;
      }),
      warn_([](QWidget *owner, const QString &text) { QMessageBox::warning(owner, QStringLiteral("Tonaris"), text); }),
      http_(new THttpDownload(this))
{
    NameControl(this, QStringLiteral("TNewVersion"));
    setWindowTitle(Caption);
    // Fixed size, with only a title and a close button.
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSize(ClientWidth, ClientHeight);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    toolBar_ = new QToolBar(this);
    NameControl(toolBar_, QStringLiteral("ToolBar"));
    toolBar_->setToolButtonStyle(Qt::ToolButtonTextOnly);
    auto addAction = [this](const QString &caption, const QString &name) {
        return AddNamedAction(toolBar_, caption, name);
    };
    check_ = addAction(QStringLiteral("Sprawdź wersję"), QStringLiteral("CheckAction"));
    download_ = addAction(QStringLiteral("Pobierz"), QStringLiteral("DownloadAction"));
    toolBar_->addSeparator();
    QAction *close = addAction(QStringLiteral("Zamknij okno"), QStringLiteral("CloseAction"));
    connect(check_, &QAction::triggered, this, &TNewVersion::CheckVersion);
    connect(download_, &QAction::triggered, this, &TNewVersion::Download);
    connect(close, &QAction::triggered, this, &QDialog::reject);
    layout->addWidget(toolBar_);

    auto *body = new QVBoxLayout;
    body->setContentsMargins(8, 0, 8, 0);
    body->setSpacing(4);

    programVersion_ = Value(QStringLiteral("ProgramVersionValue"), this);
    auto *programGroup = Group(QStringLiteral("Informacje o programie"), this);
    Rows(programGroup, {{"Wersja programu:", programVersion_}});

    newVersion_ = Value(QStringLiteral("NewVersionValue"), this);
    QPalette blue = newVersion_->palette();
    // The new version is shown in blue; SetNewVersionBold adds bold when it is newer.
    blue.setColor(QPalette::WindowText, QColor(0, 0, 255));
    newVersion_->setPalette(blue);
    updateDate_ = Value(QStringLiteral("UpdateDateValue"), this);
    auto *newGroup = Group(QStringLiteral("Nowa wersja:"), this);
    Rows(newGroup, {{"Wersja programu:", newVersion_}, {"Data aktualizacji:", updateDate_}});

    body->addWidget(programGroup);
    body->addWidget(newGroup);

    archiveSize_ = Value(QStringLiteral("ArchiveSizeValue"), this);
    downloaded_ = Value(QStringLiteral("DownloadedValue"), this);
    progress_ = new QProgressBar(this);
    NameControl(progress_, QStringLiteral("DownloadProgress"));
    // The range 0..100 holds only until the first installer progress report replaces it with the
    // byte total.
    progress_->setRange(0, 100);
    progress_->setValue(0);
    progress_->setTextVisible(false);
    progress_->setFixedHeight(14);
    auto *downloadGroup = Group(QStringLiteral("Pobieranie"), this);
    // Both sizes on one line, the bar below them.
    auto *downloadRows = new QGridLayout(downloadGroup);
    downloadRows->setContentsMargins(8, 2, 8, 4);
    downloadRows->setVerticalSpacing(2);
    downloadRows->setHorizontalSpacing(8);
    downloadRows->addWidget(new QLabel(QStringLiteral("Rozmiar archiwum:"), downloadGroup), 0, 0);
    downloadRows->addWidget(archiveSize_, 0, 1);
    downloadRows->addWidget(new QLabel(QStringLiteral("Pobrano:"), downloadGroup), 0, 2);
    downloadRows->addWidget(downloaded_, 0, 3);
    downloadRows->setColumnStretch(1, 1);
    downloadRows->setColumnStretch(3, 1);
    downloadRows->addWidget(progress_, 1, 0, 1, 4);
    body->addWidget(downloadGroup);
    body->addStretch(1);
    layout->addLayout(body, 1);

    status_ = new QLabel(this);
    NameControl(status_, QStringLiteral("StatusLabel"));
    status_->setFrameShape(QFrame::StyledPanel);
    status_->setFrameShadow(QFrame::Sunken);
    status_->setContentsMargins(4, 1, 4, 1);
    layout->addWidget(status_);

    // Every transfer reports through these three signals, whichever request started it.
    connect(http_, &THttpDownload::Done, this, &TNewVersion::TransferDone);
    connect(http_, &THttpDownload::Failed, this, &TNewVersion::TransferFailed);
    connect(http_, &THttpDownload::Progress, this, &TNewVersion::TransferProgress);
    // Run before Reset, so the Download action's visibility is settled first; Reset only disables
    // it.
    SetPackaged(PackagedBuild);
    Reset();
}

void TNewVersion::SetPackaged(bool packaged)
{
    packaged_ = packaged;
    // Hidden rather than disabled; Download also refuses by packaged_, which covers a trigger of
    // the hidden action.
    download_->setVisible(!packaged);
}

TNewVersion::~TNewVersion() = default;

int TNewVersion::Open(const TWebAddresses &addresses)
{
    // The addresses are taken at every opening, so the servers used follow what the caller loaded.
    SetAddresses(addresses);
    // Clears the previous check's results; Download stays disabled until a new check finds a newer
    // version.
    Reset();
    if (QScreen *screen = parentWidget() ? parentWidget()->screen() : QApplication::primaryScreen()) {
        QRect frame = frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
    return exec();
}

void TNewVersion::Reset()
{
    // A transfer still running (the window was closed during it) goes on;
    // its request kind stays what it is.
    if (!IsTransferRunning())
        request_ = TRequest::Descriptor;
    // The title may still hold the installer address of an earlier download.
    setWindowTitle(Caption);
    download_->setEnabled(false);
    for (QLabel *label : {newVersion_, updateDate_, archiveSize_, downloaded_})
        label->setText(UpdateCheck::NoData);
    SetNewVersionBold(false);
}

void TNewVersion::SetLauncher(std::unique_ptr<TInstallerLauncher> launcher)
{
    launcher_ = std::move(launcher);
}

QString TNewVersion::DownloadFolder() const
{
    // Built by plain concatenation, so AppFolder has to end in the separator.
    return info_.Path.AppFolder + UpdateCheck::DownloadFolderName + QLatin1Char('/');
}

bool TNewVersion::IsTransferRunning() const
{
    // verifying_ covers the time after the installer has downloaded, while the signature thread
    // runs.
    return http_->IsRunning() || verifying_;
}

void TNewVersion::CheckVersion()
{
    // A check asked for while any transfer or verification runs is ignored.
    if (IsTransferRunning())
        return;
    request_ = TRequest::Descriptor;
    // The folder must exist before the downloader writes the descriptor into it.
    QDir().mkpath(DownloadFolder());
    status_->setText(DownloadingText);
    // Address, target file, size cap and deadline, all for the descriptor.
    http_->Start(addresses_.UpdateServer + UpdateCheck::DescriptorPath,
                 DownloadFolder() + UpdateCheck::DescriptorFileName, UpdateCheck::MaxDescriptorSize,
                 UpdateCheck::DescriptorDeadlineMs);
}

void TNewVersion::Download()
{
    // An installed package is updated by the system's package manager only.
    if (packaged_ || IsTransferRunning() || !download_->isEnabled())
        return;
    request_ = TRequest::Installer;
    // Read from the file the last check stored, not from the labels.
    const UpdateCheck::TUpdateDescriptor descriptor =
        UpdateCheck::ReadDescriptor(DownloadFolder() + UpdateCheck::DescriptorFileName);

    // The home page counts the downloads; its answer is not looked at (and
    // not kept: it is dropped as it comes, within a size and a deadline).
    THttpVisit::Start(THttpDownload::RequestUrl(addresses_.HomePage + UpdateCheck::DownloadPagePath),
                      UpdateCheck::MaxPageVisitSize, UpdateCheck::PageVisitDeadlineMs, this);

    const QString address = UpdateCheck::InstallerAddress(descriptor);
    // The title shows the installer address during the download; Reset puts the caption back.
    setWindowTitle(address);
    status_->setText(DownloadingText);
    http_->Start(address, DownloadFolder() + UpdateCheck::InstallerFileName, UpdateCheck::MaxInstallerSize,
                 UpdateCheck::InstallerDeadlineMs);
}

void TNewVersion::TransferProgress(qint64 total, qint64 read)
{
    // Descriptor transfers leave the download group's bar and sizes untouched.
    if (request_ != TRequest::Installer)
        return;
    // Both stay below MaxInstallerSize, within the bar's range.
    progress_->setRange(0, static_cast<int>(total));
    // min keeps the bar at its maximum if more bytes arrive than were announced.
    progress_->setValue(static_cast<int>(std::min(read, total)));
    archiveSize_->setText(UpdateCheck::MegabyteText(total));
    downloaded_->setText(UpdateCheck::MegabyteText(read));
}

void TNewVersion::TransferFailed()
{
    // Only the status line changes; the labels and the Download action keep their state.
    status_->setText(NoConnectionText);
}

void TNewVersion::TransferDone()
{
    if (request_ == TRequest::Descriptor)
        DescriptorArrived();
    else
        InstallerArrived();
}

void TNewVersion::DescriptorArrived()
{
    const UpdateCheck::TUpdateDescriptor descriptor =
        UpdateCheck::ReadDescriptor(DownloadFolder() + UpdateCheck::DescriptorFileName);
    newVersion_->setText(UpdateCheck::ShownValue(descriptor.Version));
    updateDate_->setText(UpdateCheck::ShownValue(descriptor.Date));
    status_->clear();
    // Compares the version text as shown in the label with the running program's version.
    const bool isNew = UpdateCheck::IsNewVersion(newVersion_->text(), info_.Info.Version);
    SetNewVersionBold(isNew);
    if (isNew)
        status_->setText(packaged_ ? PackageManagerText : NewVersionFoundText);
    // "Pobierz" fetches what the stored descriptor names: only while that is
    // a new version, and never in a package.
    download_->setEnabled(isNew && !packaged_);
}

void TNewVersion::InstallerArrived()
{
    // The bar and the status are reset before hiding, so a later opening does not show the
    // finished download.
    progress_->setValue(0);
    status_->clear();
    hide();

    // The signature check reads the whole installer: it runs on a thread of
    // its own, and the window goes on with its answer.
    verifying_ = true;
    const QString installer = DownloadFolder() + UpdateCheck::InstallerFileName;
    const UpdateCheck::TUpdateDescriptor descriptor =
        UpdateCheck::ReadDescriptor(DownloadFolder() + UpdateCheck::DescriptorFileName);
    // Only copied values go into the thread, so it never touches the dialog's members.
    const QByteArray key = publicKey_;
    // Shared with the finished handler; BadSignature stands until the thread writes the real
    // answer.
    auto result = std::make_shared<UpdateCheck::TSignatureCheck>(UpdateCheck::TSignatureCheck::BadSignature);
    QThread *check = QThread::create([installer, descriptor, key, result] {
        *result = UpdateCheck::VerifyInstallerFile(installer, descriptor, key);
    });
    // The thread object deletes itself once it has finished.
    connect(check, &QThread::finished, check, &QObject::deleteLater);
    // The receiver is the dialog, so InstallerChecked runs on the dialog's thread, not on the
    // worker's.
    connect(check, &QThread::finished, this, [this, result] { InstallerChecked(*result); });
    check->start();
}

void TNewVersion::InstallerChecked(UpdateCheck::TSignatureCheck check)
{
    verifying_ = false;
    // The dialog is hidden by now, so the message boxes take its parent as owner when it has one.
    QWidget *owner = parentWidget() ? parentWidget() : this;
    const QString installer = DownloadFolder() + UpdateCheck::InstallerFileName;
    // Any result other than Authentic counts as a failure.
    if (check != UpdateCheck::TSignatureCheck::Authentic) {
        // An installer nobody vouches for is not kept where it could be
        // started by mistake.
        QFile::remove(installer);
        warn_(owner, NotAuthenticText);
        done(QDialog::Rejected);
        return;
    }
    // Declining closes the window and leaves the verified installer in the download folder.
    if (!ask_(owner, UpdateQuestion)) {
        done(QDialog::Rejected);
        return;
    }
    if (!launcher_->StartInstaller(installer)) {
        warn_(owner, NotStartedText);
        done(QDialog::Rejected);
        return;
    }
    // Reached only after a successful start; the program ends at once.
    launcher_->EndProgram();
}

void TNewVersion::SetNewVersionBold(bool bold)
{
    QFont font = newVersion_->font();
    font.setBold(bold);
    newVersion_->setFont(font);
}

QString TNewVersion::ProgramVersionText() const
{
    return programVersion_->text();
}
QString TNewVersion::NewVersionText() const
{
    return newVersion_->text();
}
bool TNewVersion::NewVersionBold() const
{
    return newVersion_->font().bold();
}
QString TNewVersion::UpdateDateText() const
{
    return updateDate_->text();
}
QString TNewVersion::ArchiveSizeText() const
{
    return archiveSize_->text();
}
QString TNewVersion::DownloadedText() const
{
    return downloaded_->text();
}
QString TNewVersion::StatusText() const
{
    return status_->text();
}
int TNewVersion::ProgressValue() const
{
    return progress_->value();
}
int TNewVersion::ProgressMaximum() const
{
    return progress_->maximum();
}

void TNewVersion::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Set on each show, after the base handler, so the label matches the running version.
    programVersion_->setText(info_.Info.Version);
}

void TNewVersion::done(int result)
{
    // The fade is started before the base closes the window, as in the about dialog.
    AnimateClose(this, TClosingWindow::Dialog, info_.Settings.Options.Animation);
    QDialog::done(result);
}
