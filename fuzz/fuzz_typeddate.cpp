// Dates as a clerk types them: any text gives a valid date or none.
#include "core/typeddate.h"
#include "fuzzinput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace kesif;
    const QString text = QString::fromUtf8(fuzz::bytes(data, size));
    const std::optional<QDate> date = parseTypedDate(text, QDate(2026, 12, 14));
    fuzz::check(!date || date->isValid());
    return 0;
}
