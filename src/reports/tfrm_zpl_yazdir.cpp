/*
 * Builds the "ZPL Etiket Yazdır" dialog and sends the list's label rows through a chosen ZPL
 * template. The constructor fills the template list from the label folder and the printer list
 * from the system. "Gönder" reads the chosen template and hands it and the rows to zpl::fill().
 * The filled text then goes to the printer queue or to the file, whichever radio button is
 * checked.
 */
#include "reports/tfrm_zpl_yazdir.h"

#include "reports/zpllabels.h"
#include "ui/command.h"
#include "ui/dialogs.h"
#include "ui/windowframe.h"
#include "winsupport/appcontext.h"
#include "winsupport/reports.h"
#include "winsupport/tfrm_datamodule.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPrinterInfo>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace kesif {

TFrm_Zpl_Yazdir::TFrm_Zpl_Yazdir(AppContext& context, QList<QHash<QString, QVariant>> rows, QWidget* parent)
    : QDialog(parent)
    , m_context(context)
    , m_rows(std::move(rows))
    , m_template(new QComboBox(this))
    , m_toPrinter(new QRadioButton(QStringLiteral("Yazıcı"), this))
    , m_printer(new QComboBox(this))
    , m_toFile(new QRadioButton(QStringLiteral("Dosya"), this))
    , m_file(new QLineEdit(this))
{
    setObjectName(QStringLiteral("TFrm_Zpl_Yazdir"));
    setWindowTitle(QStringLiteral("ZPL Etiket Yazdır"));
    ui::setTitleButtons(this, ui::TitleButtons::Close);
    m_template->setObjectName(QStringLiteral("cb_zpl_sablon"));
    // Only the folder of a label file's path is used, so the templates listed are the ones in the
    // folder that labelFile() later resolves the chosen name into.
    m_template->addItems(zpl::templates(QFileInfo(context.rapor->labelFile(QStringLiteral("x"))).path()));
    m_toPrinter->setObjectName(QStringLiteral("rb_yazici"));
    m_printer->setObjectName(QStringLiteral("cb_yazici"));
    m_printer->addItems(QPrinterInfo::availablePrinterNames());
    // When the default printer is not in the list, setCurrentText() changes nothing and the first
    // printer stays selected.
    m_printer->setCurrentText(QPrinterInfo::defaultPrinterName());
    m_toFile->setObjectName(QStringLiteral("rb_dosya"));
    m_file->setObjectName(QStringLiteral("ed_dosya"));
    // Proposed output file in the user's home folder; it is only used when "Dosya" is checked.
    m_file->setText(QDir::home().filePath(QStringLiteral("etiketler.zpl")));
    (m_printer->count() > 0 ? m_toPrinter : m_toFile)->setChecked(true);

    auto* choose = ui::commandButton(QStringLiteral("..."), "bt_dosya_sec", this, [this] { bt_dosya_secClick(); });
    choose->setFixedWidth(choose->fontMetrics().horizontalAdvance(QStringLiteral("...")) + 24);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Şablon :"), m_template);
    auto* printerRow = new QHBoxLayout;
    printerRow->addWidget(m_toPrinter);
    printerRow->addWidget(m_printer, 1);
    form->addRow(printerRow);
    auto* fileRow = new QHBoxLayout;
    fileRow->addWidget(m_toFile);
    fileRow->addWidget(m_file, 1);
    fileRow->addWidget(choose);
    form->addRow(fileRow);

    auto* gonder = ui::commandButton(QStringLiteral("Gönder"), "bt_gonder", this, [this] { bt_gonderClick(); });
    auto* kapat = ui::commandButton(QStringLiteral("Kapat"), "bt_kapat", this, [this] { reject(); });
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(gonder);
    buttons->addWidget(kapat);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
    // Width at least 520 pixels and height at the layout's minimum, since the hint is never
    // smaller than zero.
    resize(QSize(520, 0).expandedTo(minimumSizeHint()));
}

void TFrm_Zpl_Yazdir::bt_dosya_secClick()
{
    // The current path is offered as the starting name; a cancelled dialog gives an empty path,
    // which leaves the field and the radio buttons as they were.
    const QString path = ui::Dialogs::getSaveFileName(this, QStringLiteral("ZPL Dosyası"), QStringLiteral("zpl"),
                                                      QStringLiteral("ZPL (*.zpl);;Tüm dosyalar (*)"), m_file->text());
    if (!path.isEmpty()) {
        m_file->setText(path);
        // Picking a file also switches the destination to the file, so the chosen path is the one
        // "Gönder" writes.
        m_toFile->setChecked(true);
    }
}

void TFrm_Zpl_Yazdir::bt_gonderClick()
{
    // An empty current text means the label folder held no .zpl file at all.
    if (m_template->currentText().isEmpty()) {
        ui::Dialogs::warning(this, QStringLiteral("Rapor/Barkod klasöründe ZPL şablonu (.zpl) bulunamadı."));
        return;
    }
    const QString path = m_context.rapor->labelFile(m_template->currentText());
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        ui::Dialogs::warning(this, QStringLiteral("ZPL şablonu okunamadı:\n") + QDir::toNativeSeparators(path));
        return;
    }
    // The template is read as UTF-8, and prices take the company's money format from the data
    // module.
    const zpl::Labels labels = zpl::fill(QString::fromUtf8(file.readAll()), m_rows, m_context.dm->para_ondalik_format);
    // Zero labels means there were no rows or every row's copy count came out as 0.
    if (labels.labels == 0) {
        ui::Dialogs::information(this, QStringLiteral("Basılacak etiket yok."));
        return;
    }
    // Filled by writeFile() or sendToPrinter() only when they return false.
    QString error;
    const bool sent = m_toFile->isChecked() ? zpl::writeFile(m_file->text(), labels.text, &error)
                                            : zpl::sendToPrinter(m_printer->currentText(), labels.text, &error);
    if (!sent) {
        ui::Dialogs::warning(this, error);
        return;
    }
    // Labels counts the rows written and copies counts the prints; for example, 3 rows of 2 copies
    // each report "3 etiket (6 adet)".
    ui::Dialogs::information(this, QStringLiteral("%1 etiket (%2 adet) gönderildi.").arg(labels.labels).arg(labels.copies));
}

} // namespace kesif
