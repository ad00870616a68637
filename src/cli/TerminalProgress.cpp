/*
 * Turns progress calls into the terminal's progress line. SetProgress and SetStatusText store
 * their values and call Draw, which draws only while the progress is visible and the terminal can
 * draw it. A redraw that is not forced waits until RedrawMs have passed since the last draw, and
 * the destructor clears whatever line is left.
 */
#include "cli/TerminalProgress.h"

#include "cli/Terminal.h"

#include <algorithm>

namespace {

constexpr int BarWidth = 24;
// A line is drawn again at most this often while only the status changes.
constexpr qint64 RedrawMs = 80;

} // namespace

TTerminalProgress::~TTerminalProgress()
{
    terminal_.ClearProgressLine();
}

QString TTerminalProgress::Line(int percent, const QString &status, int width)
{
    const int clamped = std::clamp(percent, 0, 100);
    // Percent values are clamped to 0–100 and the bar is filled by integer division: 45% fills
    // 45*24/100 = 10 of the 24 cells.
    const int filled = clamped * BarWidth / 100;
    QString line = QLatin1Char('[') + QString(filled, QLatin1Char('#')) + QString(BarWidth - filled, QLatin1Char('.')) +
                   QStringLiteral("] ") + QStringLiteral("%1%").arg(clamped, 3);
    if (status.isEmpty())
        return line;
    // One column is kept free: a line that fills the terminal wraps.
    const int room = width - 1 - int(line.size()) - 1;
    if (room < 5)
        return line;
    QString shown = status;
    if (shown.size() > room) {
        const int head = (room - 1) / 2;
        const int tail = room - 1 - head;
        shown = shown.left(head) + QChar(0x2026) + shown.right(tail);
    }
    return line + QLatin1Char(' ') + shown;
}

void TTerminalProgress::ShowProgress(bool visible)
{
    visible_ = visible;
    if (visible)
        Draw(true);
    else
        terminal_.ClearProgressLine();
}

void TTerminalProgress::SetProgress(int percent)
{
    // A changed percentage forces a redraw, while the same percentage or a status change alone is
    // subject to the RedrawMs limit.
    const bool changed = percent != percent_;
    percent_ = percent;
    Draw(changed);
}

void TTerminalProgress::SetStatusText(const QString &text)
{
    status_ = text;
    Draw(false);
}

void TTerminalProgress::Draw(bool force)
{
    if (!visible_ || !terminal_.DrawsProgress())
        return;
    // drawn_ is invalid until the first draw, so the first draw is never held back.
    if (!force && drawn_.isValid() && drawn_.elapsed() < RedrawMs)
        return;
    drawn_.start();
    terminal_.ShowProgressLine(Line(percent_, status_, terminal_.Width()));
}
