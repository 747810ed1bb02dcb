// The program's side of the reader process: whatever bytes come back are
// taken as a sheet or refused, within the reader's own bounds.
#include "fuzzinput.h"
#include "xls/sheetreaders.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace kesif;
    const auto sheet = xls::deserializeSheet(fuzz::bytes(data, size));
    if (sheet)
        fuzz::check(qint64(sheet->rowCount) * qint64(sheet->columnCount) <= xls::MaxSheetCells);
    return 0;
}
