/*
 * Provides the shared frame of the scan dialogs. A derived constructor calls beginGroup, adds its
 * fields, then calls endGroup, which places the group and the Kapat row into the vertical layout
 * and sets the focus. Enter in any field and the Okut button both reach the derived bt_okutClick.
 * findScanned reruns the single read-only search dataset with the scanned text as a
 * contains-pattern parameter, and found reads columns from that result.
 */
#include "movements/scanwindow.h"

#include "winsupport/appcontext.h"
#include "winsupport/tfrm_datamodule.h"
#include "core/criteria.h"
#include "db/dataset.h"
#include "ui/buttons.h"
#include "ui/command.h"
#include "ui/windowframe.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace kesif {

ScanWindow::ScanWindow(AppContext& context, db::Transaction* searchTransaction, QWidget* parent)
    : QDialog(parent)
    , m_dm(*context.dm)
    , m_search(new db::DataSet(m_dm.IBDatabase, searchTransaction, this))
    , m_layout(new QVBoxLayout(this))
{
    ui::setTitleButtons(this, ui::TitleButtons::Close);
    // The search dataset only looks rows up, so it is marked as not modifiable. It runs in the
    // transaction the caller passes.
    m_search->setMayModify(false);
}

// ---- Building ----

void ScanWindow::beginGroup(const char* name, const QString& title)
{
    // m_group and m_form hold the group being built. addField and addFieldWithOkut use them, so
    // they need beginGroup first.
    m_group = new QGroupBox(title, this);
    m_group->setObjectName(QString::fromLatin1(name));
    m_form = new QFormLayout(m_group);
}

QLineEdit* ScanWindow::newField(const char* name, const QString& text)
{
    auto* field = new QLineEdit(text, m_group);
    field->setObjectName(QString::fromLatin1(name));
    // Enter goes through ui::runCommand, while the Okut button in addFieldWithOkut calls the
    // handler directly.
    connect(field, &QLineEdit::returnPressed, this, [this] { ui::runCommand(this, [this] { bt_okutClick(); }); });
    return field;
}

QLineEdit* ScanWindow::addField(const char* name, const QString& label, const QString& text)
{
    QLineEdit* field = newField(name, text);
    m_form->addRow(label, field);
    return field;
}

QLineEdit* ScanWindow::addFieldWithOkut(const char* name, const QString& label, const QString& text)
{
    QLineEdit* field = newField(name, text);
    auto* okut = ui::commandButton(QStringLiteral("Okut"), "bt_okut", m_group);
    ui::onClick(okut, [this] { bt_okutClick(); });
    auto* row = new QHBoxLayout;
    row->addWidget(field, 1);
    row->addWidget(okut);
    m_form->addRow(label, row);
    return field;
}

void ScanWindow::endGroup(QLineEdit* focus)
{
    // The group is only added to the window's layout here, so nothing built so far appears before
    // endGroup.
    m_layout->addWidget(m_group);
    auto* kapat = ui::commandButton(QStringLiteral("Kapat"), "bt_kapat", this);
    ui::onClick(kapat, [this] { bt_kapatClick(); });
    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(kapat);
    m_layout->addLayout(bottom);
    focus->setFocus();
}

void ScanWindow::bt_kapatClick()
{
    close();
}

// ---- Searching ----

bool ScanWindow::findScanned(const QString& sql, const QString& param, const QString& text)
{
    // Closing before swapping the SQL lets one dataset serve each statement in turn. Every call
    // discards the previous result, so found must be read before the next findScanned.
    m_search->close();
    m_search->setSelectSql(sql);
    // What was scanned travels as a parameter, never as statement text.
    m_search->setParam(param, containsPattern(text));
    m_search->open();
    return !m_search->isEmpty();
}

QVariant ScanWindow::found(const char* column) const
{
    return m_search->value(QString::fromLatin1(column));
}

} // namespace kesif
