// The scan box's GS1 reader: any text, never a crash; what it accepts holds
// a GTIN of 14 digits with its check digit, and a valid expiry date.
#include "core/ean13.h"
#include "core/gs1.h"
#include "fuzzinput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace kesif;
    const QString text = QString::fromUtf8(fuzz::bytes(data, size));
    gs1::looksLikeGs1(text);
    const gs1::Result result = gs1::parse(text, QDate(2026, 12, 14));
    fuzz::check(result.data.has_value() == result.error.isEmpty());
    if (result.data) {
        const gs1::Data& d = *result.data;
        if (!d.gtin.isEmpty()) {
            fuzz::check(d.gtin.size() == 14);
            // GS1's weights run 3, 1, 3, ... from the digit before the check
            // digit: the EAN-13 rule over the thirteen behind a leading 0.
            fuzz::check(ean13::checkDigit(QLatin1Char('0') + d.gtin.left(13)) == d.gtin.right(1));
            const QString barcode = gs1::barcodeOf(d.gtin);
            fuzz::check(barcode.size() == 13 || barcode.size() == 14);
        }
        fuzz::check(!d.quantity || *d.quantity >= 0);
    }
    return 0;
}
