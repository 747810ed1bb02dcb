// The .csv reader of the imports: any bytes give a sheet or a reason.
#include "fuzzinput.h"
#include "xls/sheetreaders.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace kesif;
    QString error;
    const auto sheet = xls::readCsv(fuzz::asFile(data, size, ".csv"), &error);
    fuzz::check(sheet.has_value() || !error.isEmpty());
    return 0;
}
