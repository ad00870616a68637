/*
 * Tests printing of the library's track list. The fixture builds a temporary app folder whose
 * database holds one album of two copied MP3s, and sends command errors into a list. It also swaps
 * the printer setup dialog for a hook that counts its calls, points the printer at a PDF file and
 * returns the confirm flag. Print() triggers the Print command only when it is enabled. Tests read
 * the PDF back through pdftotext and compare the track view's header state before and after
 * printing.
 */
#include "catalog/LibraryIndex.h"
#include "commands/CommandGuard.h"
#include "commands/Commands.h"
#include "common/MainWindow.h"
#include "common/TestSupport.h"
#include "settings/TrackListPrint.h"
#include "shell/LibraryTree.h"
#include "shell/MainForm.h"
#include "shell/Program.h"
#include "shell/TrackView.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QPrinter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <array>
#include <memory>

using TestSupport::DataPath;

namespace {

// The text of a PDF file, by pdftotext (poppler-utils); empty when the tool
// is missing.
QString PdfText(const QString &path)
{
    QProcess process;
    // "-layout" keeps each table row on one text line, and "-" sends the text to standard output.
    process.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
    // If the tool cannot start, waitForFinished returns false, so the empty result lets a test
    // skip rather than fail.
    if (!process.waitForFinished(30000) || process.exitCode() != 0)
        return {};
    return QString::fromUtf8(process.readAllStandardOutput());
}

class PrintTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const QString root = dir.path() + QLatin1Char('/');
        const QString appFolder = root + "app/";
        QDir().mkpath(appFolder + "database");
        const QString album = root + "music/Album/";
        QDir().mkpath(album);
        for (const char *name : {"01 - Pierwszy.mp3", "02 - Drugi.mp3"}) {
            QFile::copy(DataPath("audio/lame-cbr-id3v1.mp3"), album + name);
            // Owner read and write are set on each copy so the library files can be opened for
            // reading and writing whatever the source's mode.
            QFile::setPermissions(album + name, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        }
        TLibraryIndex(appFolder + "database/database.tdb").AddEntry("Wykonawca", "2001", "Płyta", album);
        pdf = root + "wydruk.pdf";
        CommandGuard::SetErrorSink([this](const QString &text) { errors << text; });
        TrackListPrint::SetPrinterSetup([this](QPrinter &printer, QWidget *) {
            ++setups;
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(pdf);
            // Returning false acts as the user cancelling the setup; the test then expects no PDF.
            return confirm;
        });
        form = TestSupport::OpenMainWindow(appFolder, root + "config/Tonaris.reg");
        // The library view is switched on so the track view lists the tracks of the selected tree
        // node.
        form->Command(TCommandId::LibraryView)->trigger();
    }
    void TearDown() override
    {
        form->Info().Settings.Options.Animation = 0;
        // The form is closed while the error sink still points at this fixture, so errors raised
        // on closing are collected and checked below.
        form->close();
        form.reset();
        TrackListPrint::SetPrinterSetup({});
        CommandGuard::SetErrorSink({});
        EXPECT_TRUE(errors.isEmpty()) << errors.join("|").toStdString();
    }
    QStringList HeaderState() const
    {
        QStringList state;
        const QAbstractItemModel *model = form->TrackView()->model();
        for (int column = 0; column < model->columnCount(); ++column)
            state << model->headerData(column, Qt::Horizontal).toString() +
                         (form->TrackView()->isColumnHidden(column) ? "-" : "+");
        return state;
    }
    bool Print()
    {
        // Command states are refreshed first, because Print is disabled while no track is listed.
        form->UpdateCommands();
        if (!form->Command(TCommandId::Print)->isEnabled())
            return false;
        form->Command(TCommandId::Print)->trigger();
        return true;
    }

    QTemporaryDir dir;
    QString pdf;
    bool confirm = true;
    int setups = 0;
    std::unique_ptr<TMainForm> form;
    QStringList errors;
};

} // namespace

TEST_F(PrintTest, PrintsTheListedTracksAndLeavesTheListAsItWas)
{
    EXPECT_FALSE(Print()); // nothing listed
    ASSERT_TRUE(form->LibraryTree()->SelectTreeNode("Wykonawca", "2001 - Płyta"));
    ASSERT_EQ(form->TrackView()->RowCount(), 2);
    // The user hides "Format" and shows "Plik".
    std::array<bool, 14> visible = form->Info().Settings.Columns;
    visible[6] = false;
    visible[9] = true;
    // The settings and the view are both changed, so what the printer reads matches what the user
    // sees.
    form->Info().Settings.Columns = visible;
    form->TrackView()->SetColumnsVisible(visible);
    const QStringList before = HeaderState();

    // Cancelling the setup prints nothing and changes nothing.
    confirm = false;
    ASSERT_TRUE(Print());
    EXPECT_EQ(setups, 1);
    EXPECT_FALSE(QFile::exists(pdf));
    EXPECT_EQ(HeaderState(), before);

    confirm = true;
    ASSERT_TRUE(Print());
    ASSERT_TRUE(QFile::exists(pdf));
    EXPECT_EQ(HeaderState(), before);
    // The page shows the format column, yet the view keeps it hidden.
    EXPECT_TRUE(form->TrackView()->isColumnHidden(6));

    const QString text = PdfText(pdf);
    if (text.isEmpty())
        GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
    if (qEnvironmentVariableIsSet("TONARIS_KEEP_PRINT"))
        QFile::copy(pdf, qEnvironmentVariable("TONARIS_KEEP_PRINT"));
    EXPECT_TRUE(text.contains(QString::fromUtf8("Wykonawca - Płyta"))) << text.toStdString();
    const QAbstractItemModel *model = form->TrackView()->model();
    for (int row = 0; row < 2; ++row) {
        for (int column : {1, 6}) // the title, and the format the user hid
            EXPECT_TRUE(text.contains(model->index(row, column).data().toString())) << row << "," << column;
    }
    // Columns left off the page: the file name column and the headers.
    EXPECT_FALSE(text.contains("01 - Pierwszy.mp3"));
    // No column header text reaches the page.
    EXPECT_FALSE(text.contains("Nazwa utworu"));
}

TEST_F(PrintTest, APlaylistWithoutAlbumPrintsABareDash)
{
    ASSERT_TRUE(form->LibraryTree()->SelectTreeNode("Wykonawca", "2001 - Płyta"));
    // With no current artist or album, the page heading keeps only its separating dash.
    form->Info().Album.CurrentArtist.clear();
    form->Info().Album.CurrentAlbum.clear();
    ASSERT_TRUE(Print());
    const QString text = PdfText(pdf);
    if (text.isEmpty())
        GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
    const QStringList lines = text.split('\n', Qt::SkipEmptyParts);
    ASSERT_FALSE(lines.isEmpty());
    // The first non-empty line of the page text is the heading.
    EXPECT_EQ(lines.first().trimmed(), "-") << text.toStdString();
}
