/*
 * Turns the tool's argument list into a CommandLine. One pass splits the arguments into words and
 * options; the global --program-folder is stored apart, and other options go to values or flags.
 * The command is then chosen by matching the leading words against commandSpecs(). It must be
 * followed by exactly one operand, and every option given must belong to that command. Each fault
 * throws a usage AdminError, which carries exit code 2.
 */
#include "commandline.h"

#include "adminerror.h"

#include <QList>

namespace kesif::admin {

namespace {

const QString ProgramFolderOption = QStringLiteral("--program-folder");

// A command: the words that name it, and the options it accepts with a value and without one.
struct CommandSpec
{
    Command command;
    QStringList words;
    QStringList valueOptions;
    QStringList flagOptions;
};

const QList<CommandSpec>& commandSpecs()
{
    // Built once on first use; the order matters because findSpec returns the first match.
    static const QList<CommandSpec> specs = {
        {Command::Init, {QStringLiteral("init")}, {QStringLiteral("--user")}, {}},
        {Command::Use, {QStringLiteral("use")}, {QStringLiteral("--server-user")}, {}},
        {Command::CompanyAdd, {QStringLiteral("company"), QStringLiteral("add")}, {QStringLiteral("--title")}, {}},
        {Command::UserAdd, {QStringLiteral("user"), QStringLiteral("add")}, {QStringLiteral("--company")},
         {QStringLiteral("--admin")}},
        {Command::ServerUserAdd, {QStringLiteral("server-user"), QStringLiteral("add")}, {}, {}},
    };
    return specs;
}

// True for a value option of any command; whether the chosen command allows it is checked only
// after the command is known.
bool takesValue(const QString& name)
{
    if (name == ProgramFolderOption)
        return true;
    for (const CommandSpec& spec : commandSpecs()) {
        if (spec.valueOptions.contains(name))
            return true;
    }
    return false;
}

bool isFlag(const QString& name)
{
    for (const CommandSpec& spec : commandSpecs()) {
        if (spec.flagOptions.contains(name))
            return true;
    }
    return false;
}

// Prefix match: for ["company", "add", "X"], the first two words equal the CompanyAdd words.
const CommandSpec* findSpec(const QStringList& words)
{
    for (const CommandSpec& spec : commandSpecs()) {
        if (words.mid(0, spec.words.size()) == spec.words)
            return &spec;
    }
    return nullptr;
}

} // namespace

CommandLine parseCommandLine(const QStringList& arguments)
{
    CommandLine line;
    QStringList words;
    bool help = false;
    bool optionsEnded = false;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& arg = arguments[i];
        // Anything after "--", anything not starting with '-', and a lone "-" are words, so
        // options may appear before, between or after the words.
        if (optionsEnded || !arg.startsWith(u'-') || arg == QStringLiteral("-")) {
            words << arg;
            continue;
        }
        if (arg == QStringLiteral("--")) {
            optionsEnded = true;
            continue;
        }
        if (arg == QStringLiteral("-h") || arg == QStringLiteral("--help")) {
            help = true;
            continue;
        }
        // Both --name=value and --name value are accepted; for example, "--company=A1" gives name
        // "--company" and value "A1".
        const qsizetype eq = arg.indexOf(u'=');
        const QString name = eq < 0 ? arg : arg.left(eq);
        if (takesValue(name)) {
            QString value;
            if (eq >= 0)
                value = arg.mid(eq + 1);
            else if (i + 1 < arguments.size())
                value = arguments[++i];
            else
                throw AdminError::usage(QStringLiteral("%1 seçeneği bir değer ister.").arg(name));
            if (name == ProgramFolderOption)
                line.programFolder = value;
            else
                line.values.insert(name, value);
        } else if (isFlag(name) && eq < 0) {
            line.flags.insert(name);
        } else {
            throw AdminError::usage(QStringLiteral("Bilinmeyen seçenek: %1").arg(arg));
        }
    }

    // With --help or no words, the line is returned with command left at its default so the caller
    // can show help.
    if (help || words.isEmpty())
        return line;

    const CommandSpec* spec = findSpec(words);
    if (!spec)
        throw AdminError::usage(QStringLiteral("Bilinmeyen komut: %1").arg(words.join(u' ')), true);
    // The command words plus exactly one operand: "company add" alone or "company add A B" is
    // refused.
    if (words.size() != spec->words.size() + 1)
        throw AdminError::usage(QStringLiteral("\"%1\" komutu tek bir değer ister (yardım: --help).")
                                    .arg(spec->words.join(u' ')));
    // Options were gathered before the command was known; each must belong to it here, so --title
    // with "user add" is refused.
    for (auto it = line.values.cbegin(); it != line.values.cend(); ++it) {
        if (!spec->valueOptions.contains(it.key()))
            throw AdminError::usage(QStringLiteral("%1 seçeneği \"%2\" komutunda kullanılamaz.")
                                        .arg(it.key(), spec->words.join(u' ')));
    }
    for (const QString& flag : std::as_const(line.flags)) {
        if (!spec->flagOptions.contains(flag))
            throw AdminError::usage(QStringLiteral("%1 seçeneği \"%2\" komutunda kullanılamaz.")
                                        .arg(flag, spec->words.join(u' ')));
    }
    line.command = spec->command;
    // The operand is the single word after the command words.
    line.operand = words.last();
    return line;
}

QString usageText()
{
    return QStringLiteral(
        "Kullanım: kesifstok-admin [--program-folder <klasör>] <komut> ...\n"
        "\n"
        "Komutlar:\n"
        "  init <veri-klasörü> [--user <ad>]\n"
        "      Veri klasörünü kurar: FIRMA.FDB, Bos_Data/DATA.FDB, ilk yönetici\n"
        "      (varsayılan ad: admin) ve Ayarlar/Db_Ayar.ini.\n"
        "  use <veri-klasörü> [--server-user <ad>]\n"
        "      Ayarlar/Db_Ayar.ini dosyasını kurulu bir veri klasörüne yöneltir\n"
        "      (yerel klasör ya da sunucu:/klasör). Sunucuda kullanıcının şifresi\n"
        "      sorulur (varsayılan kullanıcı: SYSDBA) ve yalnızca sizin\n"
        "      okuyabileceğiniz Ayarlar/Db_Sifre.ini dosyasında ya da masaüstünün\n"
        "      şifre deposunda saklanır.\n"
        "  company add <kod> [--title <unvan>]\n"
        "      Şablondan yeni bir firma veritabanı oluşturur ve firmayı kaydeder.\n"
        "  user add <ad> [--admin] [--company <kod>]\n"
        "      Yeni kullanıcı ekler; --admin tüm yetkileri verir, --company\n"
        "      kullanıcıyı tek bir firmaya bağlar.\n"
        "  server-user add <ad>\n"
        "      Firebird sunucusunda programın bağlanacağı, yönetici olmayan bir\n"
        "      kullanıcı açar (şifresi sorulur) ve kayıt, şablon ve firma\n"
        "      veritabanlarında programın gereken haklarını verir.\n"
        "\n"
        "Seçenekler:\n"
        "  --program-folder <klasör>  Ayarlar/Db_Ayar.ini dosyasının bulunduğu klasör\n"
        "                             (varsayılan: bu programın klasörü)\n"
        "  -h, --help                 Bu yardımı gösterir\n"
        "\n"
        "Şifre terminalde gizli olarak iki kez sorulur; terminal yoksa standart\n"
        "girişten bir satır okunur.\n");
}

} // namespace kesif::admin
