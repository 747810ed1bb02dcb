/*
 * Builds the list window's layout: an optional title band on top, the ListPanel stretched in the
 * middle (or a tab page holding it), then an action bar or other widgets below. Buttons come from
 * ui::commandButton, so each handler runs as a command of the window. Closing through done() runs
 * the panel's finish() and then the subclass's FormClose() exactly once, inside one
 * ui::runCommand, before QDialog closes the window.
 */
#include "winsupport/listwindow.h"

#include "ui/command.h"
#include "ui/windowframe.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace kesif {

ListWindow::ListWindow(AppContext& context, const QString& objectName, const QString& title, QWidget* parent)
    : QDialog(parent)
    , m_context(context)
    , m_layout(new QVBoxLayout(this))
    , m_panel(new ListPanel(context, this))
{
    ui::setTitleButtons(this, ui::TitleButtons::Close);
    setObjectName(objectName);
    setWindowTitle(title);
    // Stretch 1 gives the panel all spare height; the bands and bars added later keep their
    // natural size.
    m_layout->addWidget(m_panel, 1);
}

void ListWindow::addTitleBand(const QString& caption)
{
    auto* band = new QFrame(this);
    band->setObjectName(QStringLiteral("pn_baslik"));
    band->setFrameShape(QFrame::StyledPanel);
    auto* title = new QLabel(caption, band);
    title->setObjectName(QStringLiteral("lb_baslik"));
    QFont big = title->font();
    big.setPointSizeF(big.pointSizeF() * 1.4);
    big.setBold(true);
    title->setFont(big);
    // "KAPAT" rejects, so it goes through done() and the close steps like any other way of
    // closing.
    QPushButton* kapat = command(QStringLiteral("KAPAT"), "bt_kapat", band, [this] { reject(); });
    auto* row = new QHBoxLayout(band);
    row->addWidget(title);
    row->addStretch();
    row->addWidget(kapat);
    // Index 0 puts the band above the panel even though the constructor placed the panel first.
    m_layout->insertWidget(0, band);
}

QPushButton* ListWindow::command(const QString& caption, const char* name, QWidget* parent,
                                 std::function<void()> handler)
{
    return ui::commandButton(caption, name, parent, handler);
}

QPushButton* ListWindow::addAction(const QString& caption, const char* name, std::function<void()> handler)
{
    // The bar is made on the first action only, so a window without actions has no empty strip
    // under the grid.
    if (!m_actionBar) {
        m_actionBar = new QWidget(this);
        m_actionBar->setObjectName(QStringLiteral("pn_islemler"));
        m_actionLayout = new QHBoxLayout(m_actionBar);
        m_actionLayout->setContentsMargins(0, 0, 0, 0);
        // The stretch is added first and every button is inserted before it, keeping the buttons
        // left-aligned in the order they were added.
        m_actionLayout->addStretch();
        m_layout->addWidget(m_actionBar);
    }
    QPushButton* b = command(caption, name, m_actionBar, std::move(handler));
    // count() - 1 is the stretch's index: with two buttons the count is 3, so the third button
    // goes to index 2, just before the stretch.
    m_actionLayout->insertWidget(m_actionLayout->count() - 1, b);
    return b;
}

void ListWindow::addBottomWidget(QWidget* widget)
{
    m_layout->addWidget(widget);
}

QTabWidget* ListWindow::putListOnPage(const QString& caption)
{
    auto* pages = new QTabWidget(this);
    pages->setObjectName(QStringLiteral("PageControl"));
    // The layout's item of the panel comes back to be deleted here.
    delete m_layout->replaceWidget(m_panel, pages);
    // addTab reparents the panel into the tab widget.
    pages->addTab(m_panel, caption);
    // The pages take over the panel's stretch factor of 1, so the list still fills the spare
    // height.
    m_layout->setStretchFactor(pages, 1);
    return pages;
}

void ListWindow::keyPressEvent(QKeyEvent* event)
{
    // The keypad flag is masked off, so Shift+Esc closes whichever Esc key was used; plain Esc
    // goes to QDialog, which rejects.
    if (event->key() == Qt::Key_Escape && (event->modifiers() & ~Qt::KeypadModifier) == Qt::ShiftModifier) {
        reject();
        return;
    }
    QDialog::keyPressEvent(event);
}

void ListWindow::done(int result)
{
    // done() can be reached more than once (Esc, "KAPAT", the title bar), but the panel's finish()
    // and FormClose() run only on the first call.
    if (!m_closed) {
        m_closed = true;
        ui::runCommand(this, [this] {
            m_panel->finish();
            FormClose();
        });
    }
    // The window closes even when the close steps failed inside runCommand.
    QDialog::done(result);
}

} // namespace kesif
