/*
 * Vouchers draws each new id from a Firebird generator and then inserts one row whose column names
 * and named parameters both come from the same hash, so a test can state only the columns it cares
 * about. The header must exist before its lines, because a line takes the id that voucher()
 * returned. query() fills a list window's criteria according to each editor's type and then runs
 * the search, so the list shows what these helpers committed.
 */
#pragma once

// Committed vouchers, lines and serial numbers written straight into the
// company database, for the tests of the lists over them.

#include "clicks.h"
#include "shellfixture.h"
#include "ui/dateedit.h"
#include "ui/lookupbox.h"

#include <QDate>
#include <QComboBox>
#include <QLineEdit>
#include <QTime>

namespace kesif::test {

// Only a reference to the shell is kept, so the shell has to outlive this object.
class Vouchers
{
public:
    explicit Vouchers(Shell& shell) : m_shell(shell) {}

    // Each call advances the named generator by one and returns the new value. The name goes into
    // the SQL text because gen_id takes an identifier and not a parameter; rdb$database has a
    // single row, so exactly one value comes back.
    qint64 next(const char* generator)
    {
        return m_shell.companyScalar(QStringLiteral("select gen_id(%1, 1) from rdb$database").arg(QLatin1String(generator)))
            .toLongLong();
    }

    // A voucher header with these columns (GIRIS_CIKIS, TARIH, SAAT, EVRAK_NO, ...).
    qint64 voucher(QHash<QString, QVariant> columns)
    {
        // QHash::insert replaces an existing key, so an ID passed in columns is overwritten by the
        // generated one.
        const qint64 id = next("gen_islem_id");
        columns.insert(QStringLiteral("ID"), id);
        insert(QStringLiteral("islem"), columns);
        return id;
    }

    // A line of a voucher (null: a line of no voucher) with these columns.
    qint64 line(const QVariant& voucherId, qint64 stockId, int direction, int quantity, QHash<QString, QVariant> columns = {})
    {
        // The fixed columns override any keys of the same name in columns. For example, line(v, s,
        // 1, 2) stores MIKTAR 2 and FIYAT 10.
        const qint64 id = next("gen_islem_satir_id");
        columns.insert(QStringLiteral("ID"), id);
        columns.insert(QStringLiteral("ISLEM_ID"), voucherId);
        columns.insert(QStringLiteral("STOK_ID"), stockId);
        columns.insert(QStringLiteral("GIRIS_CIKIS"), direction);
        columns.insert(QStringLiteral("MIKTAR"), quantity);
        // A price the caller gives is kept; 10 is used only when none is given.
        if (!columns.contains(QStringLiteral("FIYAT")))
            columns.insert(QStringLiteral("FIYAT"), 10);
        insert(QStringLiteral("islem_satir"), columns);
        return id;
    }

    // With the default group, STOK_GRUP_ID is bound as null.
    qint64 stock(const QString& code, const QString& name, const QVariant& group = {})
    {
        return m_shell.addStock({{QStringLiteral("STOK_KODU"), code},
                                 {QStringLiteral("STOK_ADI"), name},
                                 {QStringLiteral("STOK_GRUP_ID"), group}});
    }

    // The table name and the name column go into the SQL text; only the id and the name are bound.
    void named(const char* table, const char* nameColumn, int id, const QString& name)
    {
        m_shell.companyExec(QStringLiteral("insert into %1 (id, %2) values (:id, :ad)")
                                .arg(QLatin1String(table), QLatin1String(nameColumn)),
                            {{QStringLiteral("id"), id}, {QStringLiteral("ad"), name}});
    }

    qint64 count(const QString& sql) { return m_shell.companyScalar(sql).toLongLong(); }

private:
    // The hash's order is arbitrary, but names and placeholders are built in the same pass, so
    // they stay aligned. For example, {ID, MIKTAR} gives "insert into islem_satir (ID,MIKTAR)
    // values (:ID,:MIKTAR)", bound from the same hash.
    void insert(const QString& table, const QHash<QString, QVariant>& columns)
    {
        QStringList names;
        QStringList values;
        for (auto it = columns.cbegin(); it != columns.cend(); ++it) {
            names << it.key();
            values << QLatin1Char(':') + it.key();
        }
        m_shell.companyExec(QStringLiteral("insert into %1 (%2) values (%3)")
                                .arg(table, names.join(QLatin1Char(',')), values.join(QLatin1Char(','))),
                            columns);
    }

    Shell& m_shell;
};

// Types the criteria into a list window's boxes (object name: text, a
// lookup's key, a drop-down's caption) and presses "Sorgula".
inline void query(QWidget* window, const QVariantHash& criteria)
{
    for (auto it = criteria.cbegin(); it != criteria.cend(); ++it) {
        QWidget* editor = window->findChild<QWidget*>(it.key());
        QVERIFY2(editor, qPrintable(it.key()));
        if (auto* lookup = qobject_cast<ui::LookupBox*>(editor)) {
            lookup->setKeyValue(it.value());
        } else if (auto* date = qobject_cast<ui::DateEdit*>(editor)) {
            date->setFocus();
            typeText(date, it.value().toString());
            // The typed text has to be accepted as a date, or the query would run without it.
            QVERIFY(date->acceptInput());
        } else if (auto* edit = qobject_cast<QLineEdit*>(editor)) {
            edit->setFocus();
            typeText(edit, it.value().toString());
        } else if (auto* box = qobject_cast<QComboBox*>(editor)) {
            // A drop-down is matched by caption, and a caption it lacks fails the check. Editors
            // of any other type are skipped without a word.
            const int index = box->findText(it.value().toString());
            QVERIFY2(index >= 0, qPrintable(it.value().toString()));
            box->setCurrentIndex(index);
        }
    }
    clickButton(window, "bt_sorgula");
}

} // namespace kesif::test
