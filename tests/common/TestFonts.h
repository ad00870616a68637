#pragma once

#include <QApplication>
#include <QFile>
#include <QFont>
#include <QFontDatabase>
#include <QString>

namespace TestSupport {

// Sets the application's font for the scope.
class TApplicationFont {
public:
    explicit TApplicationFont(const QFont &font) : kept_(QApplication::font()) { QApplication::setFont(font); }
    ~TApplicationFont() { QApplication::setFont(kept_); }
    TApplicationFont(const TApplicationFont &) = delete;
    TApplicationFont &operator=(const TApplicationFont &) = delete;

private:
    QFont kept_;
};

// Tahoma at the size: wine's free Tahoma, loaded as the program's start
// loads it when installed; where it is missing, what the system gives for
// the name.
inline QFont Tahoma(int points)
{
    static const bool loaded = [] {
        const QString tahoma = QStringLiteral("/usr/share/wine/fonts/tahoma.ttf");
        return QFile::exists(tahoma) && QFontDatabase::addApplicationFont(tahoma) >= 0;
    }();
    Q_UNUSED(loaded);
    return QFont(QStringLiteral("Tahoma"), points);
}

} // namespace TestSupport
