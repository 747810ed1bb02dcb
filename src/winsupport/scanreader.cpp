/*
 * Turns one scanned text into a change of the voucher draft and a one-line message. read() tries,
 * in order: a GS1 code, then a stock code or barcode, then a serial number. Stocks are looked up
 * by stock code, the card's barcode or an extra barcode with its pack count. Serials are matched
 * against in-stock entry rows or the latest exit row, as the header's GIRIS_CIKIS direction
 * requires. Refusals come back as a ScanResult with added false instead of throwing; the SQL runs
 * on the draft's transaction.
 */
#include "winsupport/scanreader.h"

#include "core/decimal.h"
#include "core/gs1.h"
#include "db/dataset.h"
#include "db/query.h"
#include "winsupport/serialissue.h"
#include "winsupport/tfrm_datamodule.h"
#include "winsupport/voucherdraft.h"

namespace kesif {

namespace {

// The longest texts the columns compared with hold: a longer scan cannot match.
constexpr int kCodeLength = 50;
constexpr int kSerialLength = 100;

// The voucher header's column whose value directionOf turns into Entry, Exit or none.
const QString kGirisCikis = QStringLiteral("GIRIS_CIKIS");

// What was scanned, readable in a message: the group separator shown as such.
QString shown(const QString& scanned)
{
    QString text = scanned;
    text.replace(QChar(0x1D), QStringLiteral("<GS>"));
    return QLatin1Char('"') + text + QLatin1Char('"');
}

// Quantities for the message: "12.500" becomes "12,5" and "3.000" becomes "3"; text without a
// point, such as "100", keeps its zeros.
QString quantityText(const Decimal& quantity)
{
    QString text = quantity.toString();
    if (text.contains(QLatin1Char('.'))) {
        while (text.endsWith(QLatin1Char('0')))
            text.chop(1);
        if (text.endsWith(QLatin1Char('.')))
            text.chop(1);
    }
    return text.replace(QLatin1Char('.'), QLatin1Char(','));
}

// A refusal: nothing was added, and the message gives the reason.
ScanResult refused(const QString& message)
{
    return {false, message};
}

} // namespace

struct ScanReader::Stock
{
    QVariant id;
    QString code;
    QString name;
    QString unit;
    QVariant purchasePrice;
    QVariant salePrice;
    // One scan counts one unit unless a pack's count or a GS1 quantity changes it.
    Decimal perScan = Decimal::fromInt(1);
};

struct ScanReader::Serial
{
    QVariant id;
    QVariant stockId;
    QVariant serino;
    QVariant miad;
    QVariant partiNo;
    QVariant aciklama;
    QVariant purchasePrice;
    QVariant salePrice;
    QString code;
    QString name;
};

ScanReader::ScanReader(TFrm_DataModule& dm, VoucherDraft& draft) : m_dm(dm), m_draft(draft) {}

// A blank scan returns the default ScanResult with an empty message, which the scan box shows as
// nothing.
ScanResult ScanReader::read(const QString& scanned, const QDate& today) const
{
    const QString text = scanned.trimmed();
    if (text.isEmpty())
        return {};
    // GS1 is tried first so a GS1 text is never looked up whole as a stock code.
    if (gs1::looksLikeGs1(text))
        return readGs1(text, today);
    Stock stock;
    // A text that is no stock code or barcode is tried last as a serial number.
    if (findStock(text, &stock))
        return addStock(stock);
    return readSerial(text);
}

ScanResult ScanReader::readGs1(const QString& scanned, const QDate& today) const
{
    const gs1::Result result = gs1::parse(scanned, today);
    // The parser's own error is added to the message.
    if (!result.data)
        return refused(QStringLiteral("Okutulan GS1 kodu okunamadı (%1): %2").arg(shown(scanned), result.error));
    const gs1::Data& data = *result.data;
    // A GS1 code with a serial but no GTIN is handled as a plain serial scan.
    if (data.gtin.isEmpty()) {
        if (!data.serial.isEmpty())
            return readSerial(data.serial);
        return refused(QStringLiteral("Okutulan GS1 kodunda ürün numarası (01) yok: %1").arg(shown(scanned)));
    }
    Stock stock;
    const QString barcode = gs1::barcodeOf(data.gtin);
    // The barcode derived from the GTIN is tried first; the raw GTIN is tried only when it
    // differs, so the same lookup never runs twice.
    if (!findStock(barcode, &stock) && (barcode == data.gtin || !findStock(data.gtin, &stock)))
        return refused(QStringLiteral("GTIN %1 hiçbir ürünün barkodu değil; eklenmedi.").arg(data.gtin));
    if (data.quantity) {
        if (*data.quantity <= 0)
            return refused(QStringLiteral("Okutulan koddaki miktar sıfır: %1").arg(shown(scanned)));
        // The code's quantity multiplies the pack count: a pack of 6 scanned with quantity 2 adds
        // 12.
        stock.perScan = stock.perScan * Decimal::fromInt(*data.quantity);
    }
    // Only a voucher stores serials; on an estimate the GS1 serial is ignored and the stock is
    // added.
    const bool voucher = m_draft.kind() == VoucherDraft::Kind::Voucher;
    if (voucher && !data.serial.isEmpty())
        return addWithSerial(stock, data.serial, data.expiry, data.batch);
    QString suffix;
    // A batch or expiry without a serial is not stored on a voucher, and the message says so.
    if (voucher && (!data.batch.isEmpty() || data.expiry.isValid()))
        suffix = QStringLiteral(" (parti no ve miad yalnız seri no ile saklanır)");
    return addStock(stock, suffix);
}

ScanResult ScanReader::readSerial(const QString& serial) const
{
    const QString unknown =
        QStringLiteral("Okutulan %1 bir ürün kodu, barkod ya da stoktaki bir seri no değil; eklenmedi.").arg(shown(serial));
    Serial found;
    // The in-stock row is looked up first, whatever the document kind.
    const bool inStock = findSerial(serial, true, {}, &found);
    // An estimate takes only the serial's stock, one unit, with no prices from the serial's row.
    if (m_draft.kind() == VoucherDraft::Kind::Estimate) {
        if (!inStock)
            return refused(unknown);
        Stock stock;
        stock.id = found.stockId;
        stock.code = found.code;
        stock.name = found.name;
        return addStock(stock);
    }
    // directionOf may give none, which every serial path below refuses.
    const std::optional<Direction> direction = directionOf(m_draft.header()->value(kGirisCikis));
    // An in-stock serial can only go out: on an entry it is a duplicate.
    if (inStock) {
        if (direction == Direction::Exit)
            return issue(found);
        if (direction == Direction::Entry)
            return refused(QStringLiteral("%1: Bu seri no bu ürün için zaten stokta kayıtlı.").arg(shown(serial)));
        return refused(QStringLiteral("Seri no okutmak için fişin Giriş ya da Çıkış olması gerekir."));
    }
    // Not in stock: the serial's latest exit row decides whether the item can come back.
    if (!findSerial(serial, false, {}, &found))
        return refused(unknown);
    if (direction == Direction::Exit)
        return refused(QStringLiteral("%1 seri no stokta değil, çıkışı yapılmış; eklenmedi.").arg(shown(serial)));
    if (direction != Direction::Entry)
        return refused(QStringLiteral("Seri no okutmak için fişin Giriş ya da Çıkış olması gerekir."));
    // The item comes back: its line raised and an entry row copied from the exit row.
    m_draft.command([&] {
        m_draft.raiseLine(found.stockId, found.purchasePrice, found.salePrice);
        m_draft.addEntrySerial(found.serino, found.miad, found.partiNo, found.aciklama);
    });
    // Reopened so the shown entry serials include the row just added.
    if (m_dm.Tbl_Giris_SeriNo->isOpen())
        m_dm.Tbl_Giris_SeriNo->reopen();
    return {true, QStringLiteral("%1 - %2: seri no %3 geri alındı").arg(found.code, found.name, serial)};
}

ScanResult ScanReader::addStock(const Stock& stock, const QString& suffix) const
{
    m_draft.addToLine(stock.id, stock.perScan, stock.purchasePrice, stock.salePrice);
    QString text = QStringLiteral("%1 - %2: %3").arg(stock.code, stock.name, quantityText(stock.perScan));
    // The stock's unit follows the quantity when the card has one.
    if (!stock.unit.isEmpty())
        text += QLatin1Char(' ') + stock.unit;
    return {true, text + QStringLiteral(" eklendi") + suffix};
}

ScanResult ScanReader::addWithSerial(const Stock& stock, const QString& serial, const QDate& expiry,
                                     const QString& batch) const
{
    const std::optional<Direction> direction = directionOf(m_draft.header()->value(kGirisCikis));
    Serial found;
    // Here the in-stock match is limited to the scanned stock's ID.
    const bool inStock = findSerial(serial, true, stock.id, &found);
    if (direction == Direction::Exit) {
        if (!inStock)
            return refused(QStringLiteral("%1 seri no bu ürün için stokta yok; eklenmedi.").arg(shown(serial)));
        return issue(found);
    }
    if (direction != Direction::Entry)
        return refused(QStringLiteral("Seri no okutmak için fişin Giriş ya da Çıkış olması gerekir."));
    if (inStock)
        return refused(QStringLiteral("%1: Bu seri no bu ürün için zaten stokta kayıtlı.").arg(shown(serial)));
    // findSerial returns false for an over-long serial, so without this check it would pass as
    // "not in stock" and be stored.
    if (serial.size() > kSerialLength)
        return refused(QStringLiteral("%1 seri no %2 karakterden uzun; eklenmedi.").arg(shown(serial)).arg(kSerialLength));
    // Raising the line and adding the entry row are one command of the draft.
    m_draft.command([&] {
        m_draft.raiseLine(stock.id, stock.purchasePrice, stock.salePrice);
        m_draft.addEntrySerial(serial, expiry.isValid() ? QVariant(expiry) : QVariant(),
                               batch.isEmpty() ? QVariant() : QVariant(batch));
    });
    if (m_dm.Tbl_Giris_SeriNo->isOpen())
        m_dm.Tbl_Giris_SeriNo->reopen();
    return {true, QStringLiteral("%1 - %2: seri no %3 girişe eklendi").arg(stock.code, stock.name, serial)};
}

// Issues one in-stock serial on an exit voucher.
ScanResult ScanReader::issue(const Serial& serial) const
{
    // The line raised by one and the number issued on it, or neither.
    const bool done = m_draft.attempt([&] {
        m_draft.raiseLine(serial.stockId, serial.purchasePrice, serial.salePrice);
        return !m_draft.issueSerial(serial.id).refused;
    });
    // A refused issue undoes the raised line as well; the message comes from serialissue.
    if (!done)
        return refused(serialissue::refusedMessage());
    return {true, QStringLiteral("%1 - %2: seri no %3 çıkışa eklendi")
                      .arg(serial.code, serial.name, serial.serino.toString())};
}

bool ScanReader::findStock(const QString& code, Stock* stock) const
{
    // A code longer than the column cannot match, so no query is run.
    if (code.size() > kCodeLength)
        return false;
    static const QString columns =
        QStringLiteral("s.ID, s.STOK_KODU, s.STOK_ADI, s.BIRIM, s.ALIS_FIYAT, s.SATIS_FIYAT");
    // The stock code, the card's own barcode, then an extra barcode with its pack.
    const QString statements[] = {
        QStringLiteral("select first 1 %1, null as KATSAYI, null as PAKET from STOK s where s.STOK_KODU = :c order by s.ID")
            .arg(columns),
        QStringLiteral("select first 1 %1, null as KATSAYI, null as PAKET from STOK s where s.BARKOD = :c order by s.ID")
            .arg(columns),
        QStringLiteral("select first 1 %1, b.KATSAYI, b.BIRIM as PAKET from BARKOD b join STOK s on s.ID = b.STOK_ID "
                       "where b.BARKOD = :c order by b.ID")
            .arg(columns),
    };
    // The three lookups run in order and the first row found wins; each uses "first 1" with an
    // order, so duplicates pick the lowest ID.
    for (const QString& sql : statements) {
        db::Query q(m_dm.IBDatabase, m_draft.transaction(), sql);
        q.bind(QStringLiteral("c"), code);
        q.open();
        if (!q.next())
            continue;
        stock->id = q.value(QStringLiteral("ID"));
        stock->code = q.value(QStringLiteral("STOK_KODU")).toString();
        stock->name = q.value(QStringLiteral("STOK_ADI")).toString();
        stock->unit = q.value(QStringLiteral("BIRIM")).toString();
        stock->purchasePrice = q.value(QStringLiteral("ALIS_FIYAT"));
        stock->salePrice = q.value(QStringLiteral("SATIS_FIYAT"));
        stock->perScan = Decimal::fromInt(1);
        // A pack counts its units; a pack without a count counts one.
        const std::optional<Decimal> pack = decimalFromVariant(q.value(QStringLiteral("KATSAYI")));
        // KATSAYI is null from the first two statements; a null, zero or negative count leaves one
        // unit per scan.
        if (pack && *pack > Decimal())
            stock->perScan = *pack;
        return true;
    }
    return false;
}

bool ScanReader::findSerial(const QString& serial, bool inStock, const QVariant& stockId, Serial* found) const
{
    // An over-long serial cannot match, so it returns false without a query.
    if (serial.size() > kSerialLength)
        return false;
    QString sql = QStringLiteral(
        "select first 1 r.ID, r.STOK_ID, r.SERINO, r.MIAD, r.PARTI_NO, r.ACIKLAMA, s.STOK_KODU, s.STOK_ADI, "
        "s.ALIS_FIYAT, s.SATIS_FIYAT from SERINO r left join STOK s on s.ID = r.STOK_ID where r.SERINO = :n ");
    // In stock: an entry row nothing has issued. Gone out: its latest exit row.
    sql += inStock ? QStringLiteral("and r.GIRIS_CIKIS = 1 and r.CIKIS_ID is null ")
                   : QStringLiteral("and r.GIRIS_CIKIS = 2 ");
    // A null stockId searches the serial over all stocks.
    if (!stockId.isNull())
        sql += QStringLiteral("and r.STOK_ID = :s ");
    // In stock, the earliest expiry is taken first and undated rows last; gone out, the most
    // recent exit row by ID.
    sql += inStock ? QStringLiteral("order by r.MIAD nulls last, r.ID") : QStringLiteral("order by r.ID desc");
    db::Query q(m_dm.IBDatabase, m_draft.transaction(), sql);
    q.bind(QStringLiteral("n"), serial);
    if (!stockId.isNull())
        q.bind(QStringLiteral("s"), stockId);
    q.open();
    if (!q.next())
        return false;
    // The left join keeps a serial whose stock row is missing, with its code and name empty.
    found->id = q.value(QStringLiteral("ID"));
    found->stockId = q.value(QStringLiteral("STOK_ID"));
    found->serino = q.value(QStringLiteral("SERINO"));
    found->miad = q.value(QStringLiteral("MIAD"));
    found->partiNo = q.value(QStringLiteral("PARTI_NO"));
    found->aciklama = q.value(QStringLiteral("ACIKLAMA"));
    found->purchasePrice = q.value(QStringLiteral("ALIS_FIYAT"));
    found->salePrice = q.value(QStringLiteral("SATIS_FIYAT"));
    found->code = q.value(QStringLiteral("STOK_KODU")).toString();
    found->name = q.value(QStringLiteral("STOK_ADI")).toString();
    return true;
}

} // namespace kesif
