#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QVariant>

namespace kesif {

class NumberFormat;

// Labels for thermal printers: a ZPL template filled for every label of a
// list and sent to a printer queue as it is (raw), or written to a file.
//
// A template is ZPL text with fields in braces, filled label by label:
//  - {ALAN}: the label row's column ALAN (STOK_ADI, STOK_KODU, OZELALAN1,
//    ...); prices (ALIS_FIYAT, SATIS_FIYAT) with the company's decimals;
//  - {BARKOD_TURU}: E when the barcode is a valid EAN-13, else C (Code 128),
//    for "^B{BARKOD_TURU}N,...";
//  - {BARKOD_VERISI}: what the barcode holds: the twelve digits of an EAN-13
//    (the printer adds the check digit), else the whole code;
//  - {ADET}: the label's copies, for "^PQ{ADET}".
// A field the row does not have is left empty. Values are data, never
// commands: the template reads them with "^FH^FD" (the underscore as the hex
// mark), and every underscore, caret, tilde and control character of a
// value is written as its hex escape.
//
// Copies are counted as label prints count them: BASIM_ADEDI as a whole
// number, none for 0, a negative number or an empty value (the label is left
// out), one when the list has no such column, at most 10000.
namespace zpl {

struct Labels
{
    QByteArray text;   // UTF-8, as the printer takes it with ^CI28
    int labels = 0;    // labels written
    qint64 copies = 0; // prints they make
};

QString escaped(const QString& value);

Labels fill(const QString& templateText, const QList<QHash<QString, QVariant>>& rows, const NumberFormat* money);

// The ZPL templates in folder (*.zpl), by file name.
QStringList templates(const QString& folder);

// Sends the labels to the printer queue as raw data (the system's "lp").
// False, with a Turkish reason, when the queue refused them or there is no
// "lp" to send with.
bool sendToPrinter(const QString& printer, const QByteArray& zpl, QString* error);
// Writes the labels to a file; false, with a Turkish reason, when it cannot.
bool writeFile(const QString& path, const QByteArray& zpl, QString* error);

} // namespace zpl
} // namespace kesif
