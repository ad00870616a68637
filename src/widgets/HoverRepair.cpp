#include "widgets/HoverRepair.h"

#include <QApplication>
#include <QCursor>
#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

namespace {

// Watches the bar's window for its activation.
class THoverRepair : public QObject {
public:
    explicit THoverRepair(QToolBar *bar) : QObject(bar), bar_(bar) { bar->window()->installEventFilter(this); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::WindowActivate && watched == bar_->window()) {
            // After the activation is done with: the window system's own
            // enter and leave events of the return come first.
            QTimer::singleShot(0, bar_, [bar = QPointer<QToolBar>(bar_)] {
                if (!bar)
                    return;
                for (QToolButton *button : bar->findChildren<QToolButton *>())
                    ClearStaleHover(button);
            });
        }
        return false;
    }

private:
    QToolBar *bar_;
};

} // namespace

bool ClearStaleHover(QWidget *widget)
{
    if (!widget->testAttribute(Qt::WA_UnderMouse))
        return false;
    if (widget->isVisible() && widget->rect().contains(widget->mapFromGlobal(QCursor::pos())))
        return false;
    widget->setAttribute(Qt::WA_UnderMouse, false);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(widget, &leave);
    widget->update();
    return true;
}

void RepairHoverAfterModal(QToolBar *bar)
{
    new THoverRepair(bar);
}
