/*
 * Reads scanned GS1 element strings into a Data record. parse strips a symbology prefix, then
 * splits the text into (AI, data) elements, either by AI lengths and group separators or by the
 * bracketed printed form. It then checks each element against the rule aiAt gives for its AI and
 * copies the fields the program uses. Any failure returns a Result with no data and a Turkish
 * message, and the first failing element decides which message.
 */
#include "core/gs1.h"

#include "core/ean13.h"

#include <QHash>
#include <QRegularExpression>

namespace kesif::gs1 {

namespace {

constexpr QChar GroupSeparator = QChar(29);

// An AI's data: its fixed length, or the most a variable one holds.
struct AiRule
{
    int length = 0;
    bool fixed = false;
    bool digits = false;  // data of digits only
};

// The AI at the start of text and its rule; an empty AI when unknown.
QString aiAt(const QString& text, qsizetype at, AiRule* rule)
{
    // Near the end of the text, mid returns fewer characters than asked, and such short pieces
    // match none of the rules.
    const QString two = text.mid(at, 2);
    static const QHash<QString, AiRule> twoDigit = {
        {QStringLiteral("00"), {18, true, true}}, {QStringLiteral("01"), {14, true, true}},
        {QStringLiteral("02"), {14, true, true}}, {QStringLiteral("10"), {20, false, false}},
        {QStringLiteral("11"), {6, true, true}},  {QStringLiteral("13"), {6, true, true}},
        {QStringLiteral("15"), {6, true, true}},  {QStringLiteral("16"), {6, true, true}},
        {QStringLiteral("17"), {6, true, true}},  {QStringLiteral("20"), {2, true, true}},
        {QStringLiteral("21"), {20, false, false}}, {QStringLiteral("30"), {8, false, true}},
        {QStringLiteral("37"), {8, false, true}},
    };
    // The two-digit table is tried first, then the three-digit AIs, then the four-digit measure
    // pattern. The first hit is returned, and *rule is left untouched when nothing matches.
    if (const auto it = twoDigit.constFind(two); it != twoDigit.cend()) {
        *rule = *it;
        return two;
    }
    const QString three = text.mid(at, 3);
    if (three == QLatin1String("240") || three == QLatin1String("241") || three == QLatin1String("400")) {
        *rule = {30, false, false};
        return three;
    }
    static const QRegularExpression gln(QStringLiteral("^41[0-5]$"));
    // Matches 410 to 415, each holding 13 digits.
    if (gln.match(three).hasMatch()) {
        *rule = {13, true, true};
        return three;
    }
    // Measures: 310n to 369n, six digits.
    static const QRegularExpression measure(QStringLiteral("^3[1-6][0-9][0-9]$"));
    const QString four = text.mid(at, 4);
    if (measure.match(four).hasMatch()) {
        *rule = {6, true, true};
        return four;
    }
    return {};
}

// GS1's character set for data: printable ASCII less # $ @ [ \ ] ^ ` { | } ~.
bool inCharacterSet(const QString& data)
{
    static const QString excluded = QStringLiteral("#$@[\\]^`{|}~");
    for (const QChar c : data) {
        // Spaces, control characters and anything past ASCII 126 are refused along with the listed
        // characters.
        if (c.unicode() < 33 || c.unicode() > 126 || excluded.contains(c))
            return false;
    }
    return true;
}

bool allDigits(const QString& data)
{
    for (const QChar c : data) {
        if (c < u'0' || c > u'9')
            return false;
    }
    return true;
}

// YYMMDD with GS1's century rule; a day of 00 is the month's last day.
QDate expiryDate(const QString& yymmdd, const QDate& today)
{
    const int yy = yymmdd.left(2).toInt();
    const int month = yymmdd.mid(2, 2).toInt();
    const int day = yymmdd.mid(4, 2).toInt();
    // When today's year ends in 24, yy 99 differs by 75 and goes back a century, while yy 74
    // differs by 50 and stays in this century. When it ends in 80, yy 00 differs by -80 and moves
    // to the next century.
    const int thisCentury = today.year() / 100 * 100;
    const int difference = yy - today.year() % 100;
    int year = thisCentury + yy;
    if (difference >= 51)
        year -= 100;
    else if (difference <= -50)
        year += 100;
    if (month < 1 || month > 12)
        return {};
    if (day == 0)
        return QDate(year, month, 1).addMonths(1).addDays(-1);
    return QDate(year, month, day);  // invalid for a day the month lacks
}

// The element strings as (AI, data) pairs, or the reason they cannot be read.
struct Element
{
    QString ai;
    QString data;
};

QString splitPlain(const QString& text, QList<Element>* out)
{
    qsizetype at = 0;
    while (at < text.size()) {
        // A separator between elements, or a leading FNC1, is skipped wherever it stands.
        if (text.at(at) == GroupSeparator) {
            ++at;
            continue;
        }
        AiRule rule;
        const QString ai = aiAt(text, at, &rule);
        if (ai.isEmpty())
            return QStringLiteral("Tanınmayan GS1 uygulama tanımlayıcısı: %1").arg(text.mid(at, 4));
        at += ai.size();
        QString data;
        if (rule.fixed) {
            data = text.mid(at, rule.length);
            // Fixed data must be complete and must not run into a separator; for example, "01"
            // followed by only 10 characters is refused here.
            if (data.size() < rule.length || data.contains(GroupSeparator))
                return QStringLiteral("(%1) için veri eksik: %2 karakter olmalı.").arg(ai).arg(rule.length);
            at += rule.length;
        } else {
            // Variable data runs to the next separator or to the end; parse checks its maximum
            // length later.
            qsizetype end = text.indexOf(GroupSeparator, at);
            if (end < 0)
                end = text.size();
            data = text.mid(at, end - at);
            at = end;
        }
        out->append({ai, data});
    }
    return {};
}

QString splitBracketed(const QString& text, QList<Element>* out)
{
    static const QRegularExpression element(QStringLiteral(R"(\((\d{2,4})\)([^(]*))"));
    qsizetype at = 0;
    for (auto it = element.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        // globalMatch skips text it cannot match, so a match that does not start where the
        // previous one ended means unreadable text in between. The loop then stops and the
        // remainder is reported.
        if (m.capturedStart() != at)
            break;
        out->append({m.captured(1), m.captured(2)});
        at = m.capturedEnd();
    }
    if (at != text.size())
        return QStringLiteral("Parantezli GS1 yazımı okunamadı: %1").arg(text.mid(at));
    return {};
}

} // namespace

bool looksLikeGs1(const QString& scanned)
{
    static const QRegularExpression bracketed(QStringLiteral(R"(^\(\d\d)"));
    return scanned.startsWith(QLatin1String("]C1")) || scanned.startsWith(QLatin1String("]d2"))
           || scanned.startsWith(QLatin1String("]Q3")) || scanned.contains(GroupSeparator)
           || bracketed.match(scanned).hasMatch();
}

Result parse(const QString& scanned, const QDate& today)
{
    QString text = scanned.trimmed();
    for (const char* prefix : {"]C1", "]d2", "]Q3"}) {
        if (text.startsWith(QLatin1String(prefix))) {
            text = text.mid(3);
            break;
        }
    }
    QList<Element> elements;
    // A leading "(" selects the bracketed form; anything else is split by AI lengths.
    const QString split = text.startsWith(u'(') ? splitBracketed(text, &elements) : splitPlain(text, &elements);
    if (!split.isEmpty())
        return {std::nullopt, split};
    if (elements.isEmpty())
        return {std::nullopt, QStringLiteral("Okutulan kodda GS1 verisi yok.")};

    Data data;
    QHash<QString, QString> seen;
    for (const Element& e : std::as_const(elements)) {
        AiRule rule;
        // Bracketed AIs were taken as any 2 to 4 digits, so an AI such as "0110" is refused here,
        // because aiAt reads only "01" from it.
        if (aiAt(e.ai, 0, &rule) != e.ai)
            return {std::nullopt, QStringLiteral("Tanınmayan GS1 uygulama tanımlayıcısı: (%1)").arg(e.ai)};
        // Empty data is refused for every AI, and fixed data must have exactly its length.
        if (e.data.isEmpty() || (rule.fixed && e.data.size() != rule.length))
            return {std::nullopt, QStringLiteral("(%1) için veri eksik ya da fazla.").arg(e.ai)};
        if (e.data.size() > rule.length)
            return {std::nullopt, QStringLiteral("(%1) verisi en fazla %2 karakter olabilir.").arg(e.ai).arg(rule.length)};
        if (rule.digits ? !allDigits(e.data) : !inCharacterSet(e.data))
            return {std::nullopt, QStringLiteral("(%1) verisinde geçersiz karakter: %2").arg(e.ai, e.data)};
        // An AI may repeat only with the same data, and such a repeat changes nothing.
        if (seen.contains(e.ai) && seen.value(e.ai) != e.data)
            return {std::nullopt, QStringLiteral("(%1) iki kez, farklı değerlerle okundu.").arg(e.ai)};
        seen.insert(e.ai, e.data);

        if (e.ai == QLatin1String("01")) {
            // Weighed from the right as GS1 does: a leading 0 changes nothing.
            const QString check = ean13::checkDigit(u'0' + e.data.left(13));
            // The data is already known to be 14 digits, so checkDigit returns one digit here.
            if (check.at(0) != e.data.at(13))
                return {std::nullopt, QStringLiteral("GTIN %1: kontrol hanesi %2 olmalı.").arg(e.data, check)};
            data.gtin = e.data;
        } else if (e.ai == QLatin1String("10")) {
            data.batch = e.data;
        } else if (e.ai == QLatin1String("17")) {
            data.expiry = expiryDate(e.data, today);
            if (!data.expiry.isValid())
                return {std::nullopt, QStringLiteral("(17) son kullanma tarihi geçersiz: %1").arg(e.data)};
        } else if (e.ai == QLatin1String("21")) {
            data.serial = e.data;
        } else if (e.ai == QLatin1String("30") || (e.ai == QLatin1String("37") && !seen.contains(QStringLiteral("30")))) {
            // Both AIs allow at most 8 digits, so toLongLong cannot overflow.
            data.quantity = e.data.toLongLong();
        }
    }
    return {data, {}};
}

QString barcodeOf(const QString& gtin)
{
    // For example, "08690000000012" gives "8690000000012"; any other text comes back unchanged.
    return gtin.size() == 14 && gtin.startsWith(u'0') ? gtin.mid(1) : gtin;
}

} // namespace kesif::gs1
