// The .xlsx reader of the imports (a zip of XML parts): any bytes give a
// sheet or a reason.
#include "fuzzinput.h"
#include "xls/sheetreaders.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace kesif;
    QString error;
    const auto sheet = xls::readXlsx(fuzz::asFile(data, size, ".xlsx"), &error);
    fuzz::check(sheet.has_value() || !error.isEmpty());
    return 0;
}
