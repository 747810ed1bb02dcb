/*
 * Helpers that voucher list windows call from their command handlers: open the voucher window on
 * an existing voucher or on a copy, delete the focused row, print the list, and build criteria
 * boxes and grid columns. The open paths go through the navigator and the data module's shared
 * VoucherDraft, and a scope guard runs the draft's finish() on every way out. runCommand checks
 * the right, the list and the focused row's key before handing over to openVoucher or copyVoucher,
 * and each of those first refuses while a voucher window is open.
 */
#include "movements/voucherlists.h"

#include "db/dataset.h"
#include "db/query.h"
#include "db/transaction.h"
#include "ui/dateedit.h"
#include "ui/dialogs.h"
#include "ui/fieldbinding.h"
#include "ui/lookupbox.h"
#include "winsupport/listpanel.h"
#include "winsupport/reports.h"
#include "winsupport/rights.h"
#include "winsupport/tfrm_datamodule.h"
#include "winsupport/tfrm_datamodule_firma.h"
#include "winsupport/navigator.h"
#include "winsupport/voucherdraft.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScopeGuard>

namespace kesif::voucherlists {

namespace {

// The parameter name that deleteFocusedRow binds the focused key to, so a delete statement refers
// to it as :ID.
const QString kId = QStringLiteral("ID");
const QString kNotFound = QStringLiteral("Kayıt bulunamadı !");

} // namespace

bool openVoucher(AppContext& context, qint64 voucherId, TFrm_Islem::OpenMode mode, QWidget* parent)
{
    // Only one voucher window at a time: with one already open nothing is loaded, and false comes
    // back with no message.
    if (context.navigator->voucherOpen())
        return false;
    VoucherDraft& draft = context.dm->voucherDraft();
    // The header reads the one voucher asked for while the window is open
    // (walking every voucher to it would read them all).
    const auto finished = qScopeGuard([&draft] { draft.finish(); });
    // found starts true, so the not-found message appears only when the loader ran and reported
    // failure; saved is still returned as the navigator gave it.
    bool found = true;
    const bool saved = context.navigator->openVoucher(mode, [&] {
        found = draft.openExisting(voucherId, mode);
        return found;
    }, parent);
    if (!found)
        ui::Dialogs::information(parent, kNotFound);
    return saved;
}

bool copyVoucher(AppContext& context, qint64 sourceId, QWidget* parent)
{
    if (context.navigator->voucherOpen())
        return false;
    VoucherDraft& draft = context.dm->voucherDraft();
    // Same shape as openVoucher, but the loader fills the draft from sourceId instead of opening
    // it, and the mode is always Edit.
    const auto finished = qScopeGuard([&draft] { draft.finish(); });
    bool found = true;
    const bool saved = context.navigator->openVoucher(TFrm_Islem::OpenMode::Edit, [&] {
        found = draft.copyFrom(sourceId);
        return found;
    }, parent);
    if (!found)
        ui::Dialogs::information(parent, kNotFound);
    return saved;
}

bool runCommand(AppContext& context, ListPanel* list, const QString& idField, Command command, QWidget* parent)
{
    // Edit needs Degistir, View needs Incele, and any other command (here only Copy) needs Ekle.
    const Right right = command == Command::Edit ? Right::Degistir
                        : command == Command::View ? Right::Incele
                                                   : Right::Ekle;
    // The right is checked before the list is looked at, so a missing right stops the command even
    // on an empty list.
    if (!hasRight(*context.firma, right, parent))
        return false;
    if (!list->hasRows() || context.navigator->voucherOpen())
        return false;
    // The key comes from the list's current row by the given column name; a null value reports not
    // found rather than opening key 0 through toLongLong.
    const QVariant id = list->list()->value(idField);
    if (id.isNull()) {
        ui::Dialogs::information(parent, kNotFound);
        return false;
    }
    switch (command) {
    case Command::Edit:
        return openVoucher(context, id.toLongLong(), TFrm_Islem::OpenMode::Edit, parent);
    case Command::View:
        return openVoucher(context, id.toLongLong(), TFrm_Islem::OpenMode::View, parent);
    case Command::Copy:
        return copyVoucher(context, id.toLongLong(), parent);
    }
    return false;
}

void deleteFocusedRow(AppContext& context, ListPanel* list, const QString& deleteSql, QWidget* parent)
{
    // Checks run in order: the Sil right, a focused row (else its own message), then a yes to the
    // warning; any refusal leaves the data untouched.
    if (!hasRight(*context.firma, Right::Sil, parent))
        return;
    if (!list->requireFocusedRow(QStringLiteral("Silinecek kayıt bulunumadı !")))
        return;
    if (!ui::Dialogs::ask(parent, QStringLiteral("Dikkat"), QStringLiteral("Seçili kaydı silmek istiyor musunuz ?"),
                          ui::MsgIcon::Warning))
        return;
    TFrm_DataModule* dm = context.dm;
    // The delete is committed before stockFiguresChanged is emitted, and the list is reread last
    // so the deleted row leaves the grid.
    db::Query::exec(dm->IBDatabase, dm->Tr_List, deleteSql, {{kId, list->focusedId()}});
    dm->Tr_List->commitRetaining();
    emit dm->stockFiguresChanged();
    list->reread();
}

void printList(AppContext& context, ListPanel* list, const QString& file, bool design)
{
    Reports* reports = context.rapor;
    // Both data sources are bound before the template path is resolved, so the same bindings serve
    // printing and the designer.
    reports->bind(QStringLiteral("Fr_Firma"), context.firma->Tbl_Firmalar);
    reports->bind(QStringLiteral("Fr_Rapor_Ust"), list->list());
    const QString path = reports->reportFile(file);
    if (design)
        reports->design(path);
    else
        reports->print(path);
}

QLineEdit* textBox(const char* name, db::DataSet* criteria, const char* field, QWidget* parent)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    ui::FieldBinding::bind(edit, criteria, QString::fromLatin1(field));
    return edit;
}

ui::DateEdit* dateBox(AppContext& context, const char* name, db::DataSet* criteria, const char* field,
                      QWidget* parent)
{
    auto* edit = new ui::DateEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setToday(context.today);
    ui::FieldBinding::bind(edit, criteria, QString::fromLatin1(field));
    return edit;
}


QComboBox* choiceBox(const char* name, const QList<std::pair<QString, QVariant>>& items, db::DataSet* criteria,
                     const char* field, QWidget* parent)
{
    auto* box = new QComboBox(parent);
    box->setObjectName(QString::fromLatin1(name));
    // Items keep the given order and are all in place before binding, so the bound field's value
    // can be matched against any of them.
    for (const auto& [caption, value] : items)
        box->addItem(caption, value);
    ui::FieldBinding::bind(box, criteria, QString::fromLatin1(field));
    return box;
}

QWidget* dateRange(ui::DateEdit* from, ui::DateEdit* to, QWidget* parent)
{
    auto* range = new QWidget(parent);
    auto* row = new QHBoxLayout(range);
    // With zero margins the pair lines up with single boxes; both boxes are reparented into the
    // row widget.
    row->setContentsMargins(0, 0, 0, 0);
    from->setParent(range);
    to->setParent(range);
    row->addWidget(from);
    row->addWidget(new QLabel(QStringLiteral("/"), range));
    row->addWidget(to);
    return range;
}

db::DataSet* directionNames(ListPanel* list)
{
    // rdb$database holds a single row, so each select yields exactly one row, (1, 'Ürün Giriş')
    // and (2, 'Ürün Çıkış'); the cast sets ADI's type for the union.
    return list->addBoxList(QStringLiteral("Tbl_Giris_Cikis_Adi"),
                            QStringLiteral("select 1 as id, cast('Ürün Giriş' as varchar(20)) as adi from rdb$database "
                                           "union all select 2, 'Ürün Çıkış' from rdb$database"));
}

ui::GridColumn directionColumn(const char* field, db::DataSet* names)
{
    // Right band, 90 wide; the field's value is looked up against the names' ID and their ADI is
    // shown.
    return ui::gridColumn(QString::fromLatin1(field), QStringLiteral("Giriş/Çıkış"), ui::ColumnKind::Text, 90)
        .inBand(ui::Band::Right)
        .withLookup(names, QStringLiteral("ID"), QStringLiteral("ADI"));
}

QList<ui::GridColumn> voucherLeftColumns()
{
    using ui::ColumnKind;
    return {ui::gridColumn(QStringLiteral("EVRAK_NO"), QStringLiteral("Evrak No"), ColumnKind::Text, 100).inBand(ui::Band::Left),
            ui::gridColumn(QStringLiteral("TARIH"), QStringLiteral("Evrak Tarihi"), ColumnKind::Date, 85).inBand(ui::Band::Left),
            ui::gridColumn(QStringLiteral("SAAT"), QStringLiteral("Saat"), ColumnKind::ShortTime, 50).inBand(ui::Band::Left)};
}

QList<ui::GridColumn> voucherEndColumns(db::DataSet* directionNames)
{
    using ui::ColumnKind;
    // Columns default to text, 100 wide; captions are read as UTF-8 because several carry Turkish
    // letters.
    auto col = [](const char* field, const char* caption, ColumnKind kind = ColumnKind::Text, int width = 100) {
        return ui::gridColumn(QString::fromLatin1(field), QString::fromUtf8(caption), kind, width);
    };
    return {col("ISLEM_TIPI", "İşlem Tipi"),
            col("TESLIM_EDEN", "Teslim Eden"),
            col("TESLIM_ALAN", "Teslim Alan"),
            col("GONDERIM_TARIHI", "Gönderim Tarihi", ColumnKind::Date, 110),
            col("TESLIM_TARIHI", "Teslim Tarihi", ColumnKind::Date, 85),
            col("TESLIM_SEKLI", "Teslim Şekli"),
            // Several lines of text, shown as text.
            col("TESLIM_YERI", "Teslim Yeri", ColumnKind::Memo, 150),
            col("NOTLAR", "Notlar", ColumnKind::Memo, 150),
            directionColumn("GIRIS_CIKIS", directionNames)};
}

} // namespace kesif::voucherlists
