#pragma once

#include "core/decimal.h"
#include "ui/command.h"
#include "xls/xlsreader.h"

#include <QString>
#include <QVariant>

#include <optional>
#include <stdexcept>

class QWidget;

namespace kesif {

namespace db {
struct FieldInfo;
}

// What ends an import with its own message (shown in the general error box,
// the details under "Ayrıntılar").
class ImportError : public ui::CommandError
{
public:
    explicit ImportError(const QString& message, const QString& details = {}) : ui::CommandError(message, details) {}
};

// The first sheet of a spreadsheet as the imports read it: each cell by row
// and column, both counted from 1, as text. Numbers come as decimal text with
// "," and no grouping ("12,5", "3"), dates as dd.MM.yyyy, times as HH:mm:ss,
// empty cells (and cells past the used range) as empty text.
class ImportSheet
{
public:
    // Reads the file (in the reader process, waited for off the window
    // thread: after a moment a window "Dosya okunuyor..." with "İptal" shows
    // over parent); nothing when the user stopped it there. Throws
    // ImportError with "Dosya okunamadı: ..." when it cannot be read or is
    // damaged (what the reader found under the details).
    static std::optional<ImportSheet> read(const QString& path, QWidget* parent = nullptr);
    explicit ImportSheet(xls::XlsSheet sheet) : m_sheet(std::move(sheet)) {}

    int rowCount() const { return m_sheet.rowCount; }
    // A column number outside 1..16384 throws ImportError.
    QString text(int row, int column) const;

    static QString cellText(const xls::XlsCell& cell);

private:
    xls::XlsSheet m_sheet;
};

// The busy cursor while an import works; gone with the object (or for a
// message in between, with pause()/resume()).
class ImportBusyCursor
{
public:
    ImportBusyCursor();
    ~ImportBusyCursor();
    void pause();
    void resume();

private:
    bool m_shown = false;
};

// The start every import shares: "Aktarım Yapılacak Kayıt Sayısını Seçiniz !"
// unless rowNumber is above 0, then the open-file dialog. Empty when the user
// stops there.
QString chooseImportFile(QWidget* parent, int rowNumber);

// A cell's text as a number the way the imports convert it: digits with an
// optional sign and "," before the decimals; spaces around are ignored, an
// empty text is no value. Nothing else converts (a "." or a grouping mark
// neither). False on a text that does not convert.
bool importNumber(const QString& text, std::optional<Decimal>* value);

// The value a column of the database takes from a cell's text: a text as it
// is (it must fit the column and the code page), a number converted as above
// and rounded to the column's decimals, an empty text as no value. Throws
// ImportError naming the row, the column number and the field otherwise.
QVariant importValue(const db::FieldInfo& field, const QString& text, int row, int column,
                     const QString& fieldCaption);

} // namespace kesif
