// Writes the seeds of the spreadsheet harnesses that are made by our own
// writers rather than by hand: an .xls (BIFF8) table and the bytes the
// reader process sends for it.
//
//   fuzz_seeds <fuzz/corpus folder>

#include "xls/sheetreaders.h"
#include "xls/xlstablewriter.h"

#include <QDate>
#include <QFile>

int main(int argc, char** argv)
{
    using namespace kesif;
    if (argc != 2)
        return 2;
    const QString corpus = QString::fromLocal8Bit(argv[1]);
    xls::XlsTableWriter writer({QStringLiteral("Kod"), QStringLiteral("Ad"), QStringLiteral("Fiyat"), QStringLiteral("Tarih")});
    writer.addRow({QStringLiteral("K-1"), QStringLiteral("Çelik Vida"), 12.5, QDate(2026, 12, 14)});
    writer.addRow({QStringLiteral("K-2"), QString(), -3.0, QVariant()});
    const QString xlsPath = corpus + QStringLiteral("/xls/table.xls");
    if (!writer.save(xlsPath))
        return 1;
    QString error;
    const auto sheet = xls::readFirstSheetHere(xlsPath, &error);
    if (!sheet)
        return 1;
    QFile bytes(corpus + QStringLiteral("/sheetbytes/table"));
    if (!bytes.open(QIODevice::WriteOnly))
        return 1;
    bytes.write(xls::serializeSheet(*sheet));
    return 0;
}
