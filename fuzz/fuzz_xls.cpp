// The .xls side of the reader process that is ours: the walk over the
// compound file and the worksheet's BIFF records that judges a file before
// the .xls library reads it. Any bytes give a verdict or none, never a
// crash. (The library itself runs only in the reader process, which contains
// its crashes; the files that crash it are in tests/xls/data/crashers, which
// the ordinary tests read through the reader process.)
#include "fuzzinput.h"
#include "xls/biffwalk.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace kesif;
    const QByteArray file = fuzz::bytes(data, size);
    for (int sheet = 0; sheet < 3; ++sheet)
        xls::walkWorksheet(file, sheet);
    return 0;
}
