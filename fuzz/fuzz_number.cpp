// Numbers as typed with the company's decimals ("1.234,50") and as the
// database's plain text: what is read writes back and reads the same.
#include "core/decimal.h"
#include "fuzzinput.h"
#include "ui/formats.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace kesif;
    const QString text = QString::fromUtf8(fuzz::bytes(data, size));
    Decimal typed;
    if (ui::Formats::parseNumber(text, &typed)) {
        Decimal again;
        fuzz::check(Decimal::parse(typed.toString(), &again) && again == typed);
    }
    Decimal plain;
    if (Decimal::parse(text, &plain)) {
        Decimal again;
        fuzz::check(Decimal::parse(plain.toString(), &again) && again == plain);
    }
    return 0;
}
