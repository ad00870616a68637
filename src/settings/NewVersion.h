#pragma once

#include "settings/UpdateCheck.h"
#include "settings/WebAddresses.h"

#include <QDialog>

#include <functional>
#include <memory>

class QAction;
class QLabel;
class QProgressBar;
class QToolBar;
class THttpDownload;
struct TMarlowInfo;

// Starting a downloaded installer and ending the program for it; tests
// replace both.
class TInstallerLauncher {
public:
    virtual ~TInstallerLauncher() = default;
    // Starts the program file with no arguments; true when it started.
    virtual bool StartInstaller(const QString &path) = 0;
    // Ends the program at once, without the main window's closing steps.
    virtual void EndProgram() = 0;
};

// "Nowa wersja programu": asks the update server for its update descriptor
// and, when that names another version than the program's, downloads the
// installer, checks its signature and offers to start it. A packaged build
// (TONARIS_PACKAGED) reads and compares the descriptor the same way, but
// tells that the new version comes through the system's package manager:
// it downloads and starts nothing, and has no "Pobierz".
//
// Controls (objectName = accessibleName): the tool bar ToolBar with
// CheckAction "Sprawdź wersję", DownloadAction "Pobierz", CloseAction
// "Zamknij okno"; the values ProgramVersionValue, NewVersionValue,
// UpdateDateValue, ArchiveSizeValue, DownloadedValue; the progress bar
// DownloadProgress and the status line StatusLabel.
class TNewVersion : public QDialog {
    Q_OBJECT

public:
    enum class TRequest { Descriptor, Installer };

    // A question titled "Tonaris" with Yes and No (true for Yes), and a
    // warning titled "Tonaris"; tests replace them.
    using TAsk = std::function<bool(QWidget *parent, const QString &text)>;
    using TWarn = std::function<void(QWidget *parent, const QString &text)>;

    static const QString Caption;
    static const QString DownloadingText;
    static const QString NewVersionFoundText;
    static const QString NoConnectionText;
    static const QString UpdateQuestion;
    static const QString NotAuthenticText;
    static const QString NotStartedText;
    static const QString PackageManagerText;

    TNewVersion(TMarlowInfo &info, QWidget *parent = nullptr);
    ~TNewVersion() override;

    // The main window's command: request kind descriptor, "Pobierz"
    // disabled, the values of the last check back to "brak danych", then
    // the window modally.
    int Open(const TWebAddresses &addresses);
    void Reset();
    void SetAddresses(const TWebAddresses &addresses) { addresses_ = addresses; }

    // The tool bar's commands. Both do nothing while a transfer runs (or
    // the downloaded installer's signature is being checked). Every request
    // has a size limit and a deadline (UpdateCheck); the installer streams
    // to disk and its check runs on a worker thread, so the window never
    // waits on the network or the file.
    void CheckVersion();
    void Download();

    // The Ed25519 public key an installer's signature must verify against.
    void SetPublicKey(const QByteArray &publicKey) { publicKey_ = publicKey; }
    void SetLauncher(std::unique_ptr<TInstallerLauncher> launcher);
    void SetAsk(TAsk ask) { ask_ = std::move(ask); }
    void SetWarn(TWarn warn) { warn_ = std::move(warn); }
    // Whether the program was installed by a package (the build's choice
    // unless set).
    void SetPackaged(bool packaged);
    bool Packaged() const { return packaged_; }

    TRequest Request() const { return request_; }
    bool IsTransferRunning() const;
    QString DownloadFolder() const;
    QString ProgramVersionText() const;
    QString NewVersionText() const;
    bool NewVersionBold() const;
    QString UpdateDateText() const;
    QString ArchiveSizeText() const;
    QString DownloadedText() const;
    QString StatusText() const;
    int ProgressValue() const;
    int ProgressMaximum() const;
    QAction *CheckAction() const { return check_; }
    QAction *DownloadAction() const { return download_; }

protected:
    void showEvent(QShowEvent *event) override;
    void done(int result) override;

private:
    void TransferDone();
    void TransferFailed();
    void TransferProgress(qint64 total, qint64 read);
    void DescriptorArrived();
    void InstallerArrived();
    void InstallerChecked(UpdateCheck::TSignatureCheck check);
    void SetNewVersionBold(bool bold);

    TMarlowInfo &info_;
    TWebAddresses addresses_;
    QByteArray publicKey_;
    std::unique_ptr<TInstallerLauncher> launcher_;
    TAsk ask_;
    TWarn warn_;
    TRequest request_ = TRequest::Descriptor;
    THttpDownload *http_;
    bool verifying_ = false; // the installer's signature is being checked
    bool packaged_ = false;

    QToolBar *toolBar_;
    QAction *check_;
    QAction *download_;
    QLabel *programVersion_;
    QLabel *newVersion_;
    QLabel *updateDate_;
    QLabel *archiveSize_;
    QLabel *downloaded_;
    QProgressBar *progress_;
    QLabel *status_;
};
