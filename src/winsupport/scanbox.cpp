/*
 * The voucher and estimate windows' scan line: an event filter on the line edit catches Enter and
 * the group separator, and read() passes the text to ScanReader inside ui::runCommand. Afterwards
 * the box is emptied and refocused, and the label shows the result's message, in red with a beep
 * when the scan was refused. The separator is swapped for a visible sign while typed and swapped
 * back before reading.
 */
#include "winsupport/scanbox.h"

#include "ui/command.h"
#include "ui/enterastab.h"
#include "winsupport/scanreader.h"

#include <QApplication>
#include <QDate>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

namespace kesif {

namespace {

const QChar kSeparator(0x1D);
// How the separator shows while it is in the box.
const QChar kSeparatorShown(0x241D);

} // namespace

ScanBox::ScanBox(TFrm_DataModule& dm, VoucherDraft& draft, QWidget* parent)
    : QWidget(parent), m_dm(dm), m_draft(draft), m_edit(new QLineEdit(this)), m_result(new QLabel(this))
{
    setObjectName(QStringLiteral("pn_okut"));
    auto* caption = new QLabel(QStringLiteral("F9 - Okut :"), this);
    caption->setBuddy(m_edit);
    m_edit->setObjectName(QStringLiteral("ed_okut"));
    m_edit->setPlaceholderText(QStringLiteral("Ürün kodu, barkod, seri no, GS1"));
    // The minimum width is 34 average characters of the box's font.
    m_edit->setMinimumWidth(m_edit->fontMetrics().averageCharWidth() * 34);
    m_result->setObjectName(QStringLiteral("lb_okut_sonuc"));
    m_result->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(caption);
    layout->addWidget(m_edit);
    layout->addWidget(m_result, 1);
    // Enter reads the box, and goes no further (not to the next control, not
    // to the window's default button).
    setProperty(ui::EnterAsTab::KeepsEnterProperty, true);
    // The filter has to be on the line edit itself, because the edit would otherwise handle Enter
    // and drop the separator before the panel sees them.
    m_edit->installEventFilter(this);
}

bool ScanBox::eventFilter(QObject* watched, QEvent* event)
{
    // The line edit drops control characters: the separator is kept as its sign.
    if (watched == m_edit && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Only Enter with no modifier reads; with a modifier the key goes on to the line edit.
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && key->modifiers() == Qt::NoModifier) {
            read();
            return true;
        }
        // A scanner may send the separator as its character or as the Ctrl+] key; both insert the
        // visible sign.
        if (key->text() == QString(kSeparator)
            || (key->key() == Qt::Key_BracketRight && key->modifiers() == Qt::ControlModifier)) {
            m_edit->insert(QString(kSeparatorShown));
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void ScanBox::focusBox()
{
    m_edit->setFocus(Qt::ShortcutFocusReason);
    m_edit->selectAll();
}

void ScanBox::read()
{
    QString scanned = m_edit->text();
    // The visible sign goes back to the real separator, so ScanReader sees what the scanner sent.
    scanned.replace(kSeparatorShown, kSeparator);
    ScanResult result;
    // runCommand returns false when the read threw; its error box is shown there, and result keeps
    // its default.
    const bool finished = ui::runCommand(window(), [&] {
        result = ScanReader(m_dm, m_draft).read(scanned, QDate::currentDate());
    });
    // The box is cleared and refocused whatever happened, ready for the scanner's next code.
    m_edit->clear();
    m_edit->setFocus(Qt::OtherFocusReason);
    // A failed command or an empty message (a blank scan) leaves the label empty rather than
    // showing a stale result.
    if (!finished || result.message.isEmpty()) {
        m_result->clear();
        return;
    }
    m_result->setText(result.message);
    m_result->setToolTip(result.message);
    QPalette palette = m_result->palette();
    // An added line uses the application's normal text colour; a refusal uses red darkened by 130.
    palette.setColor(QPalette::WindowText, result.added ? QApplication::palette().color(QPalette::WindowText)
                                                        : QColor(Qt::red).darker(130));
    m_result->setPalette(palette);
    if (!result.added)
        QApplication::beep();
}

} // namespace kesif
