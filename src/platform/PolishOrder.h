#pragma once

#include <QString>

// The order of names in every list the user sees: Polish collation without
// regard to letter case, whatever the system's locale (Ł after L, Ś after
// S, Ż last). Negative, zero or positive as a comes before, with or after b.
int ComparePolish(const QString &a, const QString &b);

// ComparePolish, with names equal but for letter case in a fixed order.
inline bool PolishLess(const QString &a, const QString &b)
{
    const int c = ComparePolish(a, b);
    return c != 0 ? c < 0 : a.compare(b, Qt::CaseSensitive) < 0;
}
