/*
 * Turns the engine's status codes into a category, and each category into a Turkish text for the
 * user that says what to do next. The constructor keeps the raw message and codes as given.
 * categoryOf() chooses a category from the codes alone. userMessage() picks a fixed text per
 * category, matches the layer's own English usage messages against a prefix table, and otherwise
 * falls back to the message itself. details() relies on that fallback: it shows the raw message
 * only when the user text replaced it.
 */
#include "db/dberror.h"

#include <ibase.h>
#include <iberror.h>

#include <iterator>

namespace kesif::db {

namespace {

// The layer's own usage texts, kept short and English in the code that raises
// them (they name fields and statements), and what the user reads instead.
struct UsageText
{
    // Compared with startsWith against a usage error's message, so the message may go on past the
    // prefix with the field or statement it names.
    const char* prefix;
    const char* turkish;
};

// The first entry whose prefix matches wins. A usage message that matches no entry is shown to the
// user as it stands.
const UsageText usageTexts[] = {
    {"Field is null", "Boş bir alanın değeri kullanılmak istendi."},
    {"Unknown field", "Pencere, veritabanında olmayan bir alanı kullanmak istedi."},
    {"Unknown table", "Pencere, veritabanında olmayan bir tabloyu kullanmak istedi."},
    {"Dataset is not open", "Kayıtlar açık değil; pencereyi kapatıp yeniden açın."},
    {"Dataset is busy", "Liste okunuyor; okuma bitince yeniden deneyin."},
    {"Dataset is view-only", "Bu pencerede kayıtlar yalnızca görüntülenir, değiştirilemez."},
    {"No current row", "Seçili bir kayıt yok. Önce listeden bir kayıt seçin."},
    {"Dataset has no statement to store", "Bu listedeki kayıtlar buradan saklanamaz."},
    {"Dataset has no statement to delete", "Bu listedeki kayıtlar buradan silinemez."},
    {"Empty statement", "Veritabanına boş bir komut gönderilmek istendi."},
    {"Unsupported parameter type", "Komuta bu türden bir değer verilemez."},
};

} // namespace

// m_what is declared after m_message, so it is built from the message already moved in. what()
// hands out a pointer into it that stays valid as long as the error does.
DbError::DbError(Category category, QString message, QString sql, long gdsCode, int sqlCode,
                 QVector<long> gdsCodes)
    : m_category(category)
    , m_message(std::move(message))
    , m_sql(std::move(sql))
    , m_gdsCode(gdsCode)
    , m_sqlCode(sqlCode)
    , m_gdsCodes(std::move(gdsCodes))
    , m_what(m_message.toStdString())
{
}

DbError::Category DbError::categoryOf(const QVector<long>& codes, int sqlCode)
{
    // A linear search over the codes each time. The lists are short, and the order of the checks
    // below decides the result.
    auto has = [&](long c) { return codes.contains(c); };
    // Several of these travel together: a nowait conflict reports the lock
    // conflict, a deadlock and the update conflict at once; truncation and
    // transliteration both come under the general arithmetic exception.
    if (has(isc_cancelled))
        return Category::Cancelled;
    // The order of these checks settles mixed codes. A nowait conflict carrying the lock conflict,
    // the deadlock and the update conflict codes together gives LockConflict, because this check
    // runs before the deadlock one. No check here returns Usage or UpdateConflict.
    if (has(isc_lock_conflict) || has(isc_update_conflict))
        return Category::LockConflict;
    if (has(isc_deadlock))
        return Category::Deadlock;
    if (has(isc_unique_key_violation) || has(isc_foreign_key) || has(isc_not_valid) || has(isc_no_dup)
        || has(isc_check_constraint))
        return Category::Constraint;
    if (has(isc_no_priv))
        return Category::Permission;
    // Transliteration and truncation are tested before the general arithmetic code. Codes
    // {arith_except, string_truncation} therefore give Truncation, not Overflow.
    if (has(isc_transliteration_failed) || has(isc_malformed_string))
        return Category::Transliteration;
    if (has(isc_string_truncation) || has(isc_trunc_limits))
        return Category::Truncation;
    if (has(isc_numeric_out_of_range) || has(isc_exception_integer_overflow) || has(isc_arith_except))
        return Category::Overflow;
    if (has(isc_login))
        return Category::Login;
    if (has(isc_bad_db_format) || has(isc_wrong_ods))
        return Category::NotADatabase;
    if (has(isc_network_error) || has(isc_net_read_err) || has(isc_net_write_err) || has(isc_conn_lost)
        || has(isc_lost_db_connection) || has(isc_shutdown) || has(isc_att_shutdown) || has(isc_shutinprog))
        return Category::ConnectionLost;
    // A missing file needs the I/O error together with an open or access error. The I/O error on
    // its own falls through to Connection below.
    if (has(isc_io_error) && (has(isc_io_open_err) || has(isc_io_access_err)))
        return Category::MissingFile;
    if (has(isc_io_error) || has(isc_unavailable) || has(isc_net_connect_err) || has(isc_connect_reject))
        return Category::Connection;
    // Syntax is also chosen from the SQL code alone, so a status with none of the listed gds codes
    // can still land here.
    if (has(isc_dsql_error) || sqlCode == -104 || sqlCode == -204 || sqlCode == -206)
        return Category::Syntax;
    return Category::Other;
}

QString DbError::userMessage() const
{
    // Cases that break rather than return end at the final return, where the message itself is the
    // user text.
    switch (m_category) {
    case Category::LockConflict:
        return QStringLiteral("Bu kayıt başka bir kullanıcı tarafından değiştirildi ya da şu anda değiştiriliyor. "
                              "Değişikliğiniz saklanmadı. Biraz bekleyip listeyi yenileyin ve yeniden deneyin.");
    case Category::Deadlock:
        return QStringLiteral("Bu işlem, aynı kayıtları kullanan başka bir işlemle birbirini bekledi ve durduruldu. "
                              "Değişikliğiniz saklanmadı; işlemi yeniden deneyin.");
    case Category::Constraint:
        // The foreign keys: what a row points at must exist, while it is pointed at.
        if (m_gdsCodes.contains(isc_foreign_key_references_present))
            return QStringLiteral("Bu kayıt silinemez: başka kayıtlar ona bağlı (bir fişin ya da keşfin satırları, "
                                  "seri numaraları ya da başka bir kullanıcının henüz kaydetmediği bir fiş). "
                                  "Değişikliğiniz saklanmadı.");
        if (m_gdsCodes.contains(isc_foreign_key_target_doesnt_exist))
            return QStringLiteral("Seçilen ürün, fiş, cari hesap ya da depo bu arada başka bir kullanıcı tarafından "
                                  "silinmiş. Değişikliğiniz saklanmadı; seçimi yenileyip yeniden deneyin.");
        return QStringLiteral("Veritabanı bu değişikliği kabul etmedi: aynı değerde bir kayıt zaten var, gereken bir "
                              "değer eksik ya da bu kayda başka kayıtlar bağlı. Değerleri denetleyip yeniden deneyin.");
    case Category::Syntax:
        return QStringLiteral("Program veritabanına yürütülemeyen bir komut gönderdi. "
                              "Aşağıdaki ayrıntıları program sorumlunuza iletin.");
    case Category::Permission:
        return QStringLiteral("Veritabanı kullanıcısının bu işlem için hakkı yok. Sunucu kullanıcısına gereken hakları "
                              "\"kesifstok-admin server-user add\" ile verin ya da yöneticinize başvurun.");
    case Category::Truncation:
        return QStringLiteral("Girilen metin ya da değer alanın alabileceğinden uzun. "
                              "Değeri kısaltıp yeniden kaydedin.");
    case Category::Transliteration:
        return QStringLiteral("Girilen metinde veritabanının saklayamadığı bir karakter var (Türkçe ve Batı Avrupa "
                              "harfleri, rakamlar ve işaretler saklanabilir). Bu karakteri çıkarıp yeniden kaydedin.");
    case Category::Overflow:
        return QStringLiteral("Bir sayı, alanın ya da hesabın alabileceğinden büyük. "
                              "Miktar, fiyat ve tutarları denetleyip yeniden deneyin.");
    case Category::ConnectionLost:
        return QStringLiteral("Veritabanıyla bağlantı koptu (sunucu kapandı, ağ kesildi ya da veritabanı kapatıldı). "
                              "Ağı ve sunucuyu denetleyin, sonra programı yeniden başlatın.");
    case Category::NotADatabase:
        return QStringLiteral("Açılmak istenen dosya bir veritabanı değil, bozuk ya da başka bir Firebird sürümüyle "
                              "oluşturulmuş. Ayarlar/Db_Ayar.ini dosyasındaki veri klasörünü denetleyin ya da "
                              "veritabanını yedekten geri yükleyin.");
    case Category::MissingFile:
        return QStringLiteral("Veritabanı dosyası bulunamadı ya da açılamadı. Veri klasörünün yerinde olduğunu, "
                              "dosyaya erişim hakkınız olduğunu ve Ayarlar/Db_Ayar.ini dosyasındaki yolu denetleyin.");
    case Category::Login:
        return QStringLiteral("Veritabanı kullanıcı adı ya da şifresi yanlış. Sunucu kullanıcısını ve şifresini "
                              "\"kesifstok-admin use\" ile yeniden girin ya da yöneticinize başvurun.");
    case Category::Connection:
        // Only an error that carries engine codes gets the fixed text. A connection error raised
        // without codes keeps its own message.
        if (!m_gdsCodes.isEmpty())
            return QStringLiteral("Veritabanına bağlanılamadı. Sunucunun çalıştığını ve Ayarlar/Db_Ayar.ini "
                                  "dosyasındaki veri klasörünü denetleyin.");
        break;
    case Category::Usage:
        // Each usage error is looked up in the table. For example "Dataset is busy" followed by
        // anything gives the Turkish text about the list being read.
        for (const UsageText& t : usageTexts) {
            if (m_message.startsWith(QLatin1String(t.prefix)))
                return QString::fromUtf8(t.turkish);
        }
        break;
    case Category::Cancelled:
        return QStringLiteral("Sorgu iptal edildi.");
    case Category::UpdateConflict:
        // The text given when the error was raised is returned unchanged by the final return.
        break;  // raised with its Turkish text
    case Category::Other:
        // An unrecognised engine error gets a generic text. Its engine message then appears
        // through details().
        if (!m_gdsCodes.isEmpty())
            return QStringLiteral("Veritabanı işlemi yapılamadı. Aşağıdaki ayrıntıları program sorumlunuza iletin.");
        break;
    }
    // The program's own errors are written in Turkish where they are raised.
    return m_message;
}

QString DbError::details() const
{
    // Empty whenever the user text is the message itself: program errors raised in Turkish,
    // unmatched usage messages, and codeless Connection or Other errors. This keeps the same text
    // from showing twice.
    return userMessage() == m_message ? QString() : m_message;
}

} // namespace kesif::db
