/*
 * Checks IniFile, a line-preserving INI reader and writer. load reads UTF-8, with or without a
 * byte order mark, or else Windows-1254, and returns an empty file when the path is missing. value
 * and contains find a key by section and name, ignoring letter case and surrounding spaces; when
 * sections or keys repeat, only the first one counts. setValue changes a key in place or adds it
 * after its section's last key, or in a new section at the end. save writes UTF-8 with LF line
 * ends, creating missing folders, and returns false on failure.
 */
#include "core/inifile.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace kesif;

namespace {

// A failing QVERIFY returns from this helper only; the calling test goes on but is already marked
// failed.
void writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

// A file that cannot be opened reads as empty, so a failed write shows up as a content mismatch.
QByteArray readBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class TestIniFile : public QObject
{
    Q_OBJECT

private slots:
    // The folders Ayarlar/alt do not exist yet; save has to create them.
    void saveCreatesFolderAndReadsBack()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString path = dir.filePath(QStringLiteral("Ayarlar/alt/Db_Ayar.ini"));

        IniFile ini;
        ini.setValue(QStringLiteral("DB_YOL"), QStringLiteral("Veri Tabani Yol"), QStringLiteral("/srv/Şirket Verileri"));
        ini.setValue(QStringLiteral("ACILIS"), QStringLiteral("KULLANICI"), QStringLiteral("  Çağrı Işık  "));
        ini.setValue(QStringLiteral("ACILIS"), QStringLiteral("SIFRE"), QString());
        QVERIFY(ini.save(path));

        // Values are trimmed when saved, an empty value is still written as "SIFRE=", and a new
        // file has no blank lines between sections.
        QCOMPARE(QString::fromUtf8(readBytes(path)),
                 QStringLiteral("[DB_YOL]\nVeri Tabani Yol=/srv/Şirket Verileri\n"
                                "[ACILIS]\nKULLANICI=Çağrı Işık\nSIFRE=\n"));

        const IniFile loaded = IniFile::load(path);
        QCOMPARE(loaded.value(QStringLiteral("DB_YOL"), QStringLiteral("Veri Tabani Yol")),
                 QStringLiteral("/srv/Şirket Verileri"));
        QCOMPARE(loaded.value(QStringLiteral("ACILIS"), QStringLiteral("KULLANICI")), QStringLiteral("Çağrı Işık"));
        // An empty value still counts as present, and value returns it instead of the default
        // "yok".
        QVERIFY(loaded.contains(QStringLiteral("ACILIS"), QStringLiteral("SIFRE")));
        QCOMPARE(loaded.value(QStringLiteral("ACILIS"), QStringLiteral("SIFRE"), QStringLiteral("yok")), QString());
    }

    // The file has CRLF line ends, ';' and '#' comments, a free line without '=', blank lines and
    // an unknown section. All of them survive an edit; only the line ends become LF.
    void editKeepsEverythingElse()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("a.ini"));
        writeBytes(path,
                   "; kurulumda yazildi\r\n"
                   "[DB_YOL]\r\n"
                   "# eski yol: D:\\Veri\r\n"
                   "Veri Tabani Yol = C:\\Veri \r\n"
                   "serbest satir\r\n"
                   "\r\n"
                   "; ACILIS bolumu\r\n"
                   "[ACILIS]\r\n"
                   "ANIMSA=True\r\n"
                   "\r\n"
                   "[Bilinmeyen]\r\n"
                   "x=1\r\n");

        IniFile ini = IniFile::load(path);
        // Section and key are matched without regard to letter case. The saved line keeps the
        // file's spelling "Veri Tabani Yol" and loses the spaces around '='.
        ini.setValue(QStringLiteral("db_yol"), QStringLiteral("VERI TABANI YOL"), QStringLiteral("E:\\Yeni"));
        // The new key goes right after the last key of DB_YOL, before the free line "serbest
        // satir".
        ini.setValue(QStringLiteral("DB_YOL"), QStringLiteral("Yeni Anahtar"), QStringLiteral("ğ"));
        ini.setValue(QStringLiteral("ACILIS"), QStringLiteral("FIRMA"), QStringLiteral("F1"));
        ini.setValue(QStringLiteral("BAGLANTI"), QStringLiteral("Kullanici"), QStringLiteral("SYSDBA"));
        QVERIFY(ini.save(path));

        // Changed keys keep their place and spelling, new keys follow the last key
        // of their section, new sections go to the end.
        QCOMPARE(QString::fromUtf8(readBytes(path)),
                 QStringLiteral("; kurulumda yazildi\n"
                                "[DB_YOL]\n"
                                "# eski yol: D:\\Veri\n"
                                "Veri Tabani Yol=E:\\Yeni\n"
                                "Yeni Anahtar=ğ\n"
                                "serbest satir\n"
                                "\n"
                                "; ACILIS bolumu\n"
                                "[ACILIS]\n"
                                "ANIMSA=True\n"
                                "FIRMA=F1\n"
                                "\n"
                                "[Bilinmeyen]\n"
                                "x=1\n"
                                "[BAGLANTI]\n"
                                "Kullanici=SYSDBA\n"));
    }

    // "-" is the default passed to value, so it marks a key that was not found.
    void lookup_data()
    {
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("found");
        QTest::addColumn<QString>("value");

        QTest::newRow("exact") << "ACILIS" << "FIRMA" << true << "F1";
        QTest::newRow("other letter case") << "acilis" << "Firma" << true << "F1";
        QTest::newRow("spaces around key and value") << "DB_YOL" << "Veri Tabani Yol" << true << "C:\\Veri Klasörü";
        // Inner spaces are not collapsed, so a name with two spaces does not match.
        QTest::newRow("key with inner spaces must match") << "DB_YOL" << "Veri  Tabani Yol" << false << "-";
        // Only the first '=' splits a line; the rest belongs to the value.
        QTest::newRow("equals sign in value") << "ACILIS" << "SIFRE" << true << "a=b=";
        QTest::newRow("first of duplicate keys") << "ACILIS" << "KULLANICI" << true << "ilk";
        // Of the two ACILIS sections, only the first is searched, so ANIMSA is True and SONRA is
        // not found.
        QTest::newRow("first of duplicate sections") << "ACILIS" << "ANIMSA" << true << "True";
        QTest::newRow("key only in second duplicate section") << "ACILIS" << "SONRA" << false << "-";
        QTest::newRow("commented-out key") << "DB_YOL" << "Eski" << false << "-";
        // Keys before the first header cannot be reached, not even with an empty section name.
        QTest::newRow("key before any section") << "" << "bas" << false << "-";
        QTest::newRow("missing section") << "YOK" << "FIRMA" << false << "-";
        QTest::newRow("empty value") << "ACILIS" << "BOS" << true << "";
    }

    void lookup()
    {
        QFETCH(QString, section);
        QFETCH(QString, key);
        QFETCH(bool, found);
        QFETCH(QString, value);

        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("a.ini"));
        // The header "[ ACILIS ]" still matches ACILIS because the name between the brackets is
        // trimmed.
        writeBytes(path,
                   "bas=1\n"
                   "[DB_YOL]\n"
                   ";Eski=C:\\Eski\n"
                   "  Veri Tabani Yol   =   C:\\Veri Klasörü  \n"
                   "[ ACILIS ]\n"
                   "ANIMSA=True\n"
                   "FIRMA=F1\n"
                   "SIFRE=a=b=\n"
                   "KULLANICI=ilk\n"
                   "KULLANICI=ikinci\n"
                   "BOS=\n"
                   "[ACILIS]\n"
                   "ANIMSA=False\n"
                   "SONRA=1\n");

        const IniFile ini = IniFile::load(path);
        QCOMPARE(ini.contains(section, key), found);
        QCOMPARE(ini.value(section, key, QStringLiteral("-")), value);
    }

    // Bytes that do not read as UTF-8 are taken as Windows-1254. A byte order mark is skipped, and
    // a last line without a line break is still read.
    void encodings_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("value");

        QTest::newRow("UTF-8") << QByteArray("[A]\nk=\xc5\x9e\xc4\x9f\xc4\xb1\xc5\x9f\xc4\xb0\xc4\x9e\n")
                               << QStringLiteral("ŞğışİĞ");
        QTest::newRow("UTF-8 with byte order mark")
            << QByteArray("\xef\xbb\xbf[A]\r\nk=\xc3\xa7\r\n") << QStringLiteral("ç");
        QTest::newRow("Windows-1254")
            << QByteArray("[A]\r\nk=C:\\\xDE\xF0\xFD\xFE\xDD\xD0 \xE7\xF6\xFC\r\n") << QStringLiteral("C:\\ŞğışİĞ çöü");
        QTest::newRow("ASCII without final line break") << QByteArray("[A]\nk=v") << QStringLiteral("v");
    }

    void encodings()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, value);

        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("a.ini"));
        writeBytes(path, bytes);
        QCOMPARE(IniFile::load(path).value(QStringLiteral("A"), QStringLiteral("k")), value);

        // Saved again, the file is UTF-8 and reads the same.
        QVERIFY(IniFile::load(path).save(path));
        // After saving again, CRLF has become LF, and a final line break is added even where the
        // input had none.
        QCOMPARE(QString::fromUtf8(readBytes(path)), QStringLiteral("[A]\nk=") + value + u'\n');
        QCOMPARE(IniFile::load(path).value(QStringLiteral("A"), QStringLiteral("k")), value);
    }

    // Loading a missing file is not an error: lookups simply fall back to their default.
    void missingFileAndFailedSave()
    {
        QTemporaryDir dir;
        const IniFile missing = IniFile::load(dir.filePath(QStringLiteral("yok/yok.ini")));
        QVERIFY(!missing.contains(QStringLiteral("DB_YOL"), QStringLiteral("Veri Tabani Yol")));
        QCOMPARE(missing.value(QStringLiteral("DB_YOL"), QStringLiteral("Veri Tabani Yol"), QStringLiteral("d")),
                 QStringLiteral("d"));

        // The parent "folder" is a file, so neither the folder nor the file can be made.
        const QString blocker = dir.filePath(QStringLiteral("dosya"));
        writeBytes(blocker, "x");
        IniFile ini;
        ini.setValue(QStringLiteral("A"), QStringLiteral("k"), QStringLiteral("v"));
        QVERIFY(!ini.save(blocker + QStringLiteral("/a.ini")));
        // A failed save leaves the blocking file untouched.
        QCOMPARE(readBytes(blocker), QByteArray("x"));
    }
};

QTEST_GUILESS_MAIN(TestIniFile)
#include "tst_inifile.moc"
