#pragma once

#include "settings/PrintLayout.h"

#include <functional>
#include <vector>

class QAbstractItemModel;
class QPrinter;
class QWidget;

namespace TrackListPrint {

// The printer setup: true when the user confirmed it. Defaults to Qt's
// print dialog; tests replace it (an empty function restores the dialog).
using TPrinterSetup = std::function<bool(QPrinter &printer, QWidget *parent)>;
void SetPrinterSetup(TPrinterSetup setup);
bool RunPrinterSetup(QPrinter &printer, QWidget *parent);

// Prints every row of the model as one document: a header row with the
// columns' headers, then one row per track with horizontal grid lines,
// the columns sharing the page width by their share of the text.
void Print(QPrinter &printer, const QAbstractItemModel &model, const std::vector<TPrintColumn> &columns);

} // namespace TrackListPrint
