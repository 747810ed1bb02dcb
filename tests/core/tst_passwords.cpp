/*
 * Tests how passwords are checked and how the remembered password of older installations is read
 * back. PasswordHash makes salted hashes and verifies a typed password against either a stored
 * hash or a stored plain text, and reports when the stored value should be rehashed.
 * LegacyPasswordCodec only decodes, so a local encoder builds its round-trip input. The verify and
 * legacy decode cases each sit in a data table run by one test function, and no state is shared
 * between test functions.
 */
#include "core/legacypasswordcodec.h"
#include "core/passwordhash.h"

#include <QTest>

using namespace kesif;

namespace {

// The encoder older installations used for the remembered password; the program
// only decodes, so it lives here to produce test input.
QString legacyEncode(const QString& password)
{
    // Each output character is this alphabet indexed by a 6-bit group, so every index stays in
    // 0..63.
    const QLatin1String alphabet = LegacyPasswordCodec::alphabet();
    QString out;
    // Holds the bits read but not yet emitted, and bits counts them; after the inner loop fewer
    // than 6 remain.
    unsigned accumulator = 0;
    int bits = 0;
    for (QChar c : password) {
        // Each character adds 8 bits, on the assumption that its code fits in a byte; the
        // round-trip inputs only use codes 0..255.
        accumulator = accumulator * 256 + c.unicode();
        bits += 8;
        while (bits >= 6) {
            bits -= 6;
            // The top 6 of the held bits pick the character. For "M" (77): bits 8 becomes 2, the
            // index is 77 >> 2 = 19, and 77 % 4 = 1 is kept.
            out += alphabet[accumulator >> bits];
            // Drops the emitted bits so that only the low `bits` bits are left for the next group.
            accumulator %= 1u << bits;
        }
    }
    // Leftover bits are shifted up to fill a last group with zeros, and no padding character
    // follows. For "M" the kept 1 with 2 bits gives index 1 << 4 = 16, two characters in all.
    if (bits > 0)
        out += alphabet[accumulator << (6 - bits)];
    return out;
}

// Builds a string from raw code units, for inputs such as 0 and 255 that are awkward to write as
// literals.
QString fromCodes(std::initializer_list<int> codes)
{
    QString s;
    for (int code : codes)
        s += QChar(static_cast<char16_t>(code));
    return s;
}

// Made with libsodium from the UTF-8 bytes of "Şifreı": one with the parameters
// the program uses, one with weaker ones.
const QString CurrentHash = QStringLiteral(
    "$argon2id$v=19$m=65536,t=2,p=1$6IcTc8pHZYZZEvJbrNOnQg$EQP42opz8RgS6uCIutgHbRQ2UlRnkPPa24192wXSTiY");
// The rows below expect needsUpgrade for this hash and not for CurrentHash, so verify tells the
// two parameter sets apart.
const QString WeakHash = QStringLiteral(
    "$argon2id$v=19$m=8192,t=1,p=1$0Sac9F5ubu172gjzAkGUBw$jHbP/1PzN9Xp/1hS3AgtsEfRj5BXyKkAb+rgdrAGDAI");

} // namespace

class TestPasswords : public QObject
{
    Q_OBJECT

private slots:
    // A fresh hash of a Turkish password with spaces is recognised as a hash, verifies, and needs
    // no upgrade.
    void hashThenVerify()
    {
        const QString password = QStringLiteral("Gizli Şifre ğüı 123");
        const QString stored = PasswordHash::hash(password);
        QVERIFY(PasswordHash::isHash(stored));
        // The stored value must not carry the password in readable form.
        QVERIFY(!stored.contains(password));
        // A fresh salt each time.
        QVERIFY(PasswordHash::hash(password) != stored);

        // A hash made just now with the program's own parameters must not ask for an upgrade.
        const PasswordHash::Check good = PasswordHash::verify(stored, password);
        QVERIFY(good.ok);
        QVERIFY(!good.needsUpgrade);
        // Only the first letter's case differs, and it must fail: verify neither folds case nor
        // trims.
        QVERIFY(!PasswordHash::verify(stored, QStringLiteral("gizli Şifre ğüı 123")).ok);
        // An empty typed password never matches a real hash.
        QVERIFY(!PasswordHash::verify(stored, QString()).ok);
    }

    // Covers hashed and plain stored values, and which successful checks ask for the stored value
    // to be replaced.
    void verify_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<bool>("needsUpgrade");

        QTest::newRow("hash, right password") << CurrentHash << QStringLiteral("Şifreı") << true << false;
        // Dotless ı and dotted i are different characters to the hash; there is no Turkish case or
        // letter folding.
        QTest::newRow("hash, dotless i typed as i") << CurrentHash << QStringLiteral("Şifrei") << false << false;
        // Typing the stored hash itself must not pass as a plain-text match.
        QTest::newRow("hash, stored text typed") << CurrentHash << CurrentHash << false << false;
        QTest::newRow("weak hash, right password") << WeakHash << QStringLiteral("Şifreı") << true << true;
        QTest::newRow("weak hash, wrong password") << WeakHash << QStringLiteral("Sifre") << false << false;
        // A plain-text stored password matches only when equal, and a match always reports
        // needsUpgrade so that it gets replaced by a hash.
        QTest::newRow("plain, equal") << QStringLiteral("gizli") << QStringLiteral("gizli") << true << true;
        QTest::newRow("plain, other case") << QStringLiteral("gizli") << QStringLiteral("Gizli") << false << false;
        QTest::newRow("plain, trailing space") << QStringLiteral("gizli") << QStringLiteral("gizli ") << false << false;
        // An empty stored value refuses everything, even an empty typed password.
        QTest::newRow("empty stored, empty typed") << QString() << QString() << false << false;
        QTest::newRow("empty stored, typed") << QString() << QStringLiteral("x") << false << false;
        // Looks like a hash, so it is never compared as plain text.
        QTest::newRow("broken hash typed back") << QStringLiteral("$argon2id$bozuk")
                                                << QStringLiteral("$argon2id$bozuk") << false << false;
    }

    // Runs each verify_data row through one verify call and checks both flags.
    void verify()
    {
        QFETCH(QString, stored);
        QFETCH(QString, typed);
        QFETCH(bool, ok);
        QFETCH(bool, needsUpgrade);

        const PasswordHash::Check check = PasswordHash::verify(stored, typed);
        QCOMPARE(check.ok, ok);
        QCOMPARE(check.needsUpgrade, needsUpgrade);
    }

    // The lengths 0 to 4 cover every leftover bit count: 8n mod 6 gives 2, 4, 0 and 2 bits for 1,
    // 2, 3 and 4 characters.
    void legacyRoundTrip_data()
    {
        QTest::addColumn<QString>("password");

        QString everyCode;
        QString everyCodeReversed;
        // Every code 0..255 appears once, forward and reversed, so each byte value reaches every
        // position within a 6-bit group.
        for (int code = 0; code < 256; ++code) {
            everyCode += QChar(static_cast<char16_t>(code));
            everyCodeReversed.prepend(QChar(static_cast<char16_t>(code)));
        }

        // An empty password encodes to an empty string and must decode back to empty.
        QTest::newRow("empty") << QString();
        QTest::newRow("1 char") << QStringLiteral("a");
        // 16 bits make two full groups and leave 4 bits, padded by the encoder and dropped again
        // by the decoder.
        QTest::newRow("2 chars") << fromCodes({0, 255});
        QTest::newRow("3 chars") << fromCodes({255, 0, 128});
        QTest::newRow("4 chars") << fromCodes({0xDE, 0xFE, 0xDD, 0xFD});
        QTest::newRow("every code 0..255") << everyCode;
        QTest::newRow("every code reversed") << everyCodeReversed;
    }

    // Whatever legacyEncode produces must decode to the same string, including zero and high
    // codes.
    void legacyRoundTrip()
    {
        QFETCH(QString, password);
        QCOMPARE(LegacyPasswordCodec::decode(legacyEncode(password)), password);
    }

    // Decoding takes 6 bits per alphabet character, emits a character per 8 bits collected, drops
    // any leftover under 8, and stops at the first character outside the alphabet.
    void legacyDecode_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("decoded");

        QTest::newRow("3 chars in 4") << QStringLiteral("TWFu") << QStringLiteral("Man");
        QTest::newRow("2 chars, 2 bits left over") << QStringLiteral("TWE") << QStringLiteral("Ma");
        QTest::newRow("1 char, 4 bits left over") << QStringLiteral("TQ") << QStringLiteral("M");
        // A single character carries only 6 bits, fewer than one output character, so nothing
        // comes out.
        QTest::newRow("single char, too few bits") << QStringLiteral("T") << QString();
        // Five characters give 30 bits: three output characters and 6 leftover bits, which are
        // dropped.
        QTest::newRow("6 bits left over dropped") << QStringLiteral("TWFuT") << QStringLiteral("Man");
        QTest::newRow("padding stops decoding") << QStringLiteral("TWE=") << QStringLiteral("Ma");
        QTest::newRow("stop in the middle") << QStringLiteral("TWFu*TWFu") << QStringLiteral("Man");
        // "TW" gives 12 bits, so one character, "M", plus 4 dropped bits; decoding stops at ş, and
        // the "Fu" after it is never read.
        QTest::newRow("stop at non-ASCII") << QStringLiteral("TWşFu") << QStringLiteral("M");
        QTest::newRow("stop at once") << QStringLiteral(" TWFu") << QString();
        // Three characters give 18 bits: two output codes, with 2 bits dropped.
        QTest::newRow("last alphabet chars") << QStringLiteral("+/8") << fromCodes({0xFB, 0xFF});
    }

    void legacyDecode()
    {
        QFETCH(QString, stored);
        QFETCH(QString, decoded);
        QCOMPARE(LegacyPasswordCodec::decode(stored), decoded);
    }
};

// Runs the tests under a QCoreApplication, so no GUI is needed.
QTEST_GUILESS_MAIN(TestPasswords)
#include "tst_passwords.moc"
