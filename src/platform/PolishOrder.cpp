#include "platform/PolishOrder.h"

#include <QCollator>
#include <QLocale>

int ComparePolish(const QString &a, const QString &b)
{
    // The program's lists are filled on the user-interface thread; one
    // collator serves them all.
    static const QCollator collator = [] {
        QCollator polish(QLocale(QLocale::Polish, QLocale::Poland));
        polish.setCaseSensitivity(Qt::CaseInsensitive);
        return polish;
    }();
    return collator.compare(a, b);
}
