// Statements with ":name" parameters translated to positional ones: any text,
// never a crash; the markers found are as many as the names listed.
#include "db/namedparams.h"
#include "fuzzinput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace kesif;
    const QString sql = QString::fromUtf8(fuzz::bytes(data, size));
    const db::NamedSql translated = db::translateNamedParams(sql);
    fuzz::check(translated.sql.count(QLatin1Char('?')) >= translated.names.size());
    return 0;
}
