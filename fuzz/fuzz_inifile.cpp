// The settings files: any bytes load; what is saved loads with the same values.
#include "core/inifile.h"
#include "fuzzinput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace kesif;
    const QString path = fuzz::asFile(data, size, ".ini");
    IniFile ini = IniFile::load(path);
    ini.setValue(QStringLiteral("Fuzz"), QStringLiteral("Anahtar"), QStringLiteral("Değer"));
    const QString again = path + QStringLiteral(".2");
    fuzz::check(ini.save(again));
    const IniFile reread = IniFile::load(again);
    fuzz::check(reread.value(QStringLiteral("Fuzz"), QStringLiteral("Anahtar")) == QStringLiteral("Değer"));
    return 0;
}
