#include "app/MarlowInfo.h"
#include "common/EveryWindow.h"
#include "common/MainWindow.h"
#include "common/TestSupport.h"
#include "shell/InfoPanel.h"
#include "widgets/ElidedLabel.h"
#include "widgets/GlyphRoom.h"

#include <QAccessible>
#include <QApplication>
#include <QFile>
#include <QFontDatabase>
#include <QGridLayout>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>

namespace {

// The rows of the picture that hold some ink between the columns left and
// right (inclusive).
int InkRows(const QImage &picture, int left, int right)
{
    int rows = 0;
    for (int y = 0; y < picture.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(picture.constScanLine(y));
        for (int x = qMax(0, left); x <= qMin(right, picture.width() - 1); ++x) {
            if (qAlpha(line[x]) != 0) {
                ++rows;
                break;
            }
        }
    }
    return rows;
}

// The label as the window shows it: its own painting (text and frame, no
// background) at its size.
QImage Shown(QLabel *label, QSize size)
{
    QImage picture(size, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    const QSize kept = label->size();
    label->resize(size);
    label->render(&picture, QPoint(), QRegion(), QWidget::RenderFlags());
    label->resize(kept);
    return picture;
}

// Whether every row of the label's text shows: the label at its size shows
// as many rows of ink as it does with room to spare above and below (its
// text stays centred between them).
bool ShowsWholeGlyphs(QLabel *label, QString *detail)
{
    // Between the frame's sides, if it has a frame.
    const int left = label->contentsRect().left();
    const int right = label->contentsRect().right();
    const int shown = InkRows(Shown(label, label->size()), left, right);
    const int whole = InkRows(Shown(label, label->size() + QSize(0, 40)), left, right);
    if (shown == whole)
        return true;
    *detail = QStringLiteral("\"%1\" (%2, %3 px high in %4 pt %5) shows %6 of %7 rows")
                  .arg(label->text(), label->objectName())
                  .arg(label->height())
                  .arg(label->font().pointSizeF())
                  .arg(label->font().family())
                  .arg(shown)
                  .arg(whole);
    return false;
}

// The fonts the windows are checked at: the program's own, Tahoma 8 pt
// (wine's free Tahoma, as the program's start loads it when installed), and
// what a system without it gives for Tahoma, DejaVu Sans 8 pt.
struct TFontCase {
    const char *Name;
    std::function<QFont()> Font;
};

QFont ProgramFont()
{
    static const bool loaded = [] {
        const QString tahoma = QStringLiteral("/usr/share/wine/fonts/tahoma.ttf");
        return QFile::exists(tahoma) && QFontDatabase::addApplicationFont(tahoma) >= 0;
    }();
    Q_UNUSED(loaded);
    return QFont(QStringLiteral("Tahoma"), 8);
}

const TFontCase FontCases[] = {
    {"program font", ProgramFont},
    {"program font without Tahoma", [] { return QFont(QStringLiteral("DejaVu Sans"), 8); }},
};

// Sets the application's font for the scope.
class TApplicationFont {
public:
    explicit TApplicationFont(const QFont &font) : kept_(QApplication::font()) { QApplication::setFont(font); }
    ~TApplicationFont() { QApplication::setFont(kept_); }

private:
    QFont kept_;
};

const QStringList PolishTexts = {QStringLiteral("Łódź Śpiewa"), QStringLiteral("Żółty album"),
                                 QStringLiteral("Średni ranking utworów (%)"), QStringLiteral("Ćma gąszcz ĄĘ")};

TEST(LabelGlyphs, ALabelAsHighAsItsRowShowsAccentsAndDescenders)
{
    for (const TFontCase &fontCase : FontCases) {
        for (const bool bold : {false, true}) {
            TApplicationFont font(fontCase.Font());
            QFont labelFont = QApplication::font();
            labelFont.setBold(bold);
            for (const QString &text : PolishTexts) {
                SCOPED_TRACE(std::string(fontCase.Name) + (bold ? " bold: " : ": ") + text.toStdString());
                // Rows packed as tight as a grid packs them, as in the
                // summaries' figure groups.
                QWidget window;
                auto *grid = new QGridLayout(&window);
                grid->setVerticalSpacing(0);
                grid->setContentsMargins(0, 0, 0, 0);
                auto *label = new QLabel(text);
                label->setFont(labelFont);
                auto *elided = new TElidedLabel(nullptr, Qt::ElideRight);
                elided->setFont(labelFont);
                elided->SetText(text);
                grid->addWidget(new QLabel(QStringLiteral("Wykonawców")), 0, 0);
                grid->addWidget(label, 1, 0);
                grid->addWidget(elided, 2, 0);
                grid->addWidget(new QLabel(QStringLiteral("Albumów")), 3, 0);
                window.resize(400, 10);
                window.show();
                QTest::qWait(1);
                QString detail;
                EXPECT_TRUE(ShowsWholeGlyphs(label, &detail)) << detail.toStdString();
                EXPECT_TRUE(ShowsWholeGlyphs(elided, &detail)) << detail.toStdString();
            }
        }
    }
}

TEST(LabelGlyphs, EveryLabelOfEveryWindowShowsItsWholeGlyphs)
{
    for (const TFontCase &fontCase : FontCases) {
        SCOPED_TRACE(fontCase.Name);
        TApplicationFont font(fontCase.Font());
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        auto form = TestSupport::OpenMainWindow(dir.filePath("app") + QLatin1Char('/'), dir.filePath("user.reg"));
        // An album of accented capitals in the info panel.
        TAlbum &album = form->Info().Album;
        album.CurrentArtist = QStringLiteral("Łódź Śpiewa");
        album.CurrentAlbum = QStringLiteral("Żółty album");
        album.CurrentGenre = QStringLiteral("Średniowieczna");
        album.TrackCount = 3;
        form->InfoPanel()->ShowAlbumInfo();

        QStringList faults;
        int labels = 0;
        auto checkShown = [&](QWidget *window) {
            for (QLabel *label : window->findChildren<QLabel *>()) {
                if (!label->isVisible() || label->text().isEmpty() || label->autoFillBackground())
                    continue;
                ++labels;
                QString detail;
                if (!ShowsWholeGlyphs(label, &detail))
                    faults << window->windowTitle() + QStringLiteral(": ") + detail;
            }
        };
        TestSupport::ForEveryWindow(*form, [&](QWidget *window) {
            checkShown(window);
            // Every page of the window's stacks (the summaries' pages, the
            // options' pages).
            for (QStackedWidget *stack : window->findChildren<QStackedWidget *>()) {
                const int kept = stack->currentIndex();
                for (int page = 0; page < stack->count(); ++page) {
                    stack->setCurrentIndex(page);
                    QTest::qWait(1);
                    checkShown(stack->widget(page));
                }
                stack->setCurrentIndex(kept);
            }
        });
        EXPECT_GT(labels, 100);
        EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
        form->Info().Settings.Options.Animation = 0;
        form->close();
    }
}

} // namespace
