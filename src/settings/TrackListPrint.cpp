/*
 * Prints a model's rows as a table, with a printer setup step that can be replaced. Setup() holds
 * the function SetPrinterSetup installs; RunPrinterSetup calls it when one is set and otherwise
 * shows Qt's print dialog. Print converts the TPrintMetrics sizes by the printer's resolution,
 * sizes the columns by their widest text, and draws the header again at the top of each new page.
 */
#include "settings/TrackListPrint.h"

#include <QAbstractItemModel>
#include <QFontMetrics>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>

namespace TrackListPrint {
namespace {

TPrinterSetup &Setup()
{
    // A function-local static, created on first use and empty until SetPrinterSetup stores a
    // function.
    static TPrinterSetup setup;
    return setup;
}

} // namespace

void SetPrinterSetup(TPrinterSetup setup)
{
    Setup() = std::move(setup);
}

bool RunPrinterSetup(QPrinter &printer, QWidget *parent)
{
    // An empty std::function tests false, so passing an empty function to SetPrinterSetup brings
    // the dialog back.
    if (Setup())
        return Setup()(printer, parent);
    QPrintDialog dialog(&printer, parent);
    dialog.setWindowTitle(QStringLiteral("Drukuj"));
    return dialog.exec() == QDialog::Accepted;
}

void Print(QPrinter &printer, const QAbstractItemModel &model, const std::vector<TPrintColumn> &columns)
{
    QPainter painter;
    // If the painter cannot start on the printer, nothing is printed and no error is reported.
    if (!painter.begin(&printer))
        return;
    const double scale = printer.resolution() / double(TPrintMetrics::UnitsPerInch);
    // units(v) is v × resolution / UnitsPerInch, rounded, so all layout sizes follow the printer's
    // resolution.
    auto units = [scale](int value) { return qRound(value * scale); };
    const QRect page = printer.pageLayout().paintRectPixels(printer.resolution());
    const QRect area(units(TPrintMetrics::MarginLeft), units(TPrintMetrics::MarginTop),
                     page.width() - units(TPrintMetrics::MarginLeft + TPrintMetrics::MarginRight),
                     page.height() - units(TPrintMetrics::MarginTop + TPrintMetrics::MarginBottom));
    const int headerHeight = units(TPrintMetrics::HeaderHeight);
    const int rowHeight = units(TPrintMetrics::RowHeight);

    QFont font(QStringLiteral("Tahoma"));
    // The row text is 60% of the row height and the header text 40% of the header height, each at
    // least one pixel.
    font.setPixelSize(qMax(1, rowHeight * 6 / 10));
    QFont bold = font;
    bold.setBold(true);
    bold.setPixelSize(qMax(1, headerHeight * 4 / 10));
    painter.setFont(font);

    // Column widths by the longest text of each column.
    const QFontMetrics metrics(font, &printer);
    std::vector<int> widths;
    int total = 0;
    for (const TPrintColumn &column : columns) {
        // Each column starts at its bold header's width and grows to its widest cell; the
        // measuring uses the printer as device, so the widths are in printer pixels.
        int width = QFontMetrics(bold, &printer).horizontalAdvance(column.Header);
        for (int row = 0; row < model.rowCount(); ++row)
            width = qMax(width, metrics.horizontalAdvance(model.index(row, column.Column).data().toString()));
        // units(40) of padding per column, of which the cell later gives up units(10) on each
        // side.
        width += units(40);
        widths.push_back(width);
        total += width;
    }
    // Widths are scaled to share the printable width: 300 and 100 against a 2000-pixel area become
    // 1500 and 500. Integer division can leave a few pixels free at the right; total is 0 only
    // with no columns.
    if (total > 0) {
        for (int &width : widths)
            width = width * area.width() / total;
    }

    auto drawRow = [&](int top, int height, const std::function<QString(std::size_t)> &text, const QFont &rowFont) {
        painter.setFont(rowFont);
        int left = area.left();
        for (std::size_t i = 0; i < columns.size(); ++i) {
            const QRect cell(left + units(10), top, widths[i] - units(20), height);
            painter.drawText(cell, Qt::AlignLeft | Qt::AlignVCenter,
                             QFontMetrics(rowFont, &printer).elidedText(text(i), Qt::ElideRight, cell.width()));
            left += widths[i];
        }
        painter.drawLine(area.left(), top + height, area.right(), top + height);
    };
    auto drawHeader = [&](int top) {
        drawRow(
            top, headerHeight, [&](std::size_t i) { return columns[i].Header; }, bold);
        return top + headerHeight;
    };

    int top = drawHeader(area.top());
    for (int row = 0; row < model.rowCount(); ++row) {
        // A row that would pass the bottom of the area starts a new page with its own header; an
        // empty model prints only the header.
        if (top + rowHeight > area.bottom()) {
            printer.newPage();
            top = drawHeader(area.top());
        }
        drawRow(
            top, rowHeight, [&](std::size_t i) { return model.index(row, columns[i].Column).data().toString(); }, font);
        top += rowHeight;
    }
    painter.end();
}

} // namespace TrackListPrint
