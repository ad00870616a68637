/*
 * Builds the stacked pages of the view panel from tables of link entries. AddPage lays each page
 * out top to bottom: a heading entry becomes a bold underlined label, and any other entry becomes
 * a TLink button bound to the command's action. The page's view is placed after the opening
 * heading. Every link created is collected in links_ across all pages, so FitToLinks can later
 * widen the panel to the widest caption. A TLink follows its action: it is enabled while the
 * action is, a click triggers it, and Enter works as Space does.
 */
#include "shell/ViewPages.h"

#include "commands/Commands.h"
#include "widgets/ControlName.h"
#include "widgets/PictureLibrary.h"

#include <QAction>
#include <QKeyEvent>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Font family of both the links and the headings.
const QString LinkFontFamily = QStringLiteral("Tahoma");

// A link of the view panel: a caption with its picture that runs a command
// when clicked, enabled with the command.
class TLink : public QToolButton {
public:
    // command must not be null; its enabled state is copied now and again at each of its changed
    // signals.
    TLink(const QString &caption, QAction *command, const QIcon &icon, QWidget *parent)
        : QToolButton(parent), command_(command)
    {
        NameControl(this, caption);
        setText(caption);
        setIcon(icon);
        setIconSize(QSize(TPictureLibrary::ListPictureSize, TPictureLibrary::ListPictureSize));
        setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        setAutoRaise(true);
        setCursor(Qt::PointingHandCursor);
        // Reached by Tab and Shift+Tab; a click leaves the focus where it is.
        setFocusPolicy(Qt::TabFocus);
        QFont font(LinkFontFamily);
        setFont(font);
        // Blue while the command can run; a disabled link keeps the style's
        // grey.
        QPalette palette = this->palette();
        for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive})
            palette.setColor(group, QPalette::ButtonText, QColor(0x1D, 0x3F, 0x8F));
        setPalette(palette);
        setEnabled(command->isEnabled());
        QObject::connect(command, &QAction::changed, this, [this] { setEnabled(command_->isEnabled()); });
        QObject::connect(this, &QToolButton::clicked, command, &QAction::trigger);
    }

protected:
    // Enter runs the link as Space does.
    void keyPressEvent(QKeyEvent *event) override
    {
        // Only a bare Return or Enter counts and auto-repeat is ignored, so holding the key runs
        // the command once.
        if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && event->modifiers() == Qt::NoModifier &&
            !event->isAutoRepeat()) {
            click();
            event->accept();
            return;
        }
        QToolButton::keyPressEvent(event);
    }
    // Hovering underlines the caption, and leaving removes the underline again.
    void enterEvent(QEnterEvent *event) override
    {
        QFont underlined = font();
        underlined.setUnderline(true);
        setFont(underlined);
        QToolButton::enterEvent(event);
    }
    void leaveEvent(QEvent *event) override
    {
        QFont plain = font();
        plain.setUnderline(false);
        setFont(plain);
        QToolButton::leaveEvent(event);
    }

private:
    QAction *command_;
};

} // namespace

TViewPages::TViewPages(QWidget *parent) : QStackedWidget(parent)
{
    NameControl(this, QStringLiteral("ViewPages"));
    setMinimumWidth(120);
}

QWidget *TViewPages::AddPage(const QString &name, const std::vector<TLinkEntry> &links, TCommands &commands,
                             const TPictureLibrary &pictures, QWidget *view)
{
    auto *page = new QWidget(this);
    NameControl(page, name);
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->setSpacing(2);
    addWidget(page);
    for (const TLinkEntry &entry : links) {
        const QString caption = QString::fromUtf8(entry.Caption);
        if (entry.Heading) {
            AddHeading(page, caption);
            // A page's view stands below its first heading.
            if (view && layout->count() <= 1) {
                view->setParent(page);
                layout->addWidget(view, 1);
            }
        } else {
            auto *link = new TLink(caption, commands.Action(entry.Id), pictures.Icon(entry.Picture), page);
            link->setProperty("picture", entry.Picture);
            layout->addWidget(link, 0, Qt::AlignLeft);
            links_.append(link);
        }
    }
    // Without a view, the stretch keeps the links packed at the top.
    if (!view)
        layout->addStretch(1);
    return page;
}

void TViewPages::AddHeading(QWidget *page, const QString &caption)
{
    auto *heading = new QLabel(caption, page);
    heading->setObjectName(QStringLiteral("Heading ") + caption);
    QFont font(LinkFontFamily);
    font.setBold(true);
    font.setUnderline(true);
    heading->setFont(font);
    // Relies on the page's layout being the QVBoxLayout that AddPage made; the 8-pixel gap goes
    // before every heading except one that opens the page.
    auto *layout = static_cast<QVBoxLayout *>(page->layout());
    if (layout->count() > 0)
        layout->addSpacing(8);
    layout->addWidget(heading);
}

void TViewPages::FitToLinks(int maxWidth)
{
    int widest = 0;
    for (QWidget *link : std::as_const(links_)) {
        // Polishing first makes sizeHint use the styled font and metrics rather than the defaults.
        link->ensurePolished();
        widest = qMax(widest, link->sizeHint().width());
    }
    int margins = 0;
    // Margins come from the first page only; AddPage gives every page the same 6-pixel margins.
    if (QWidget *page = widget(0); page && page->layout()) {
        const QMargins m = page->layout()->contentsMargins();
        margins = m.left() + m.right();
    }
    // For example, a widest link of 150 pixels plus 12 pixels of margins gives 162, kept between
    // 120 and maxWidth.
    setMinimumWidth(qBound(120, widest + margins, maxWidth));
}
