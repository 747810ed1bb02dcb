/*
 * Holds an INI file as a list of sections whose lines are kept as written, so saving writes back
 * comments, blank lines and layout with only the set values changed. parse builds the list,
 * starting with a headerless section for lines before any header. value, contains and setValue
 * find sections and keys case-insensitively, and the first match wins. save writes everything as
 * UTF-8 through QSaveFile.
 */
#include "core/inifile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>

namespace kesif {

namespace {

QString decodeFileContent(const QByteArray& bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8.decode(bytes);
    // Text that is not valid UTF-8 is decoded as windows-1254 instead.
    if (!utf8.hasError())
        return text;
    QStringDecoder windows1254("windows-1254");
    return windows1254.decode(bytes);
}

bool isComment(const QString& trimmed)
{
    return trimmed.startsWith(u';') || trimmed.startsWith(u'#');
}

bool sameName(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

} // namespace

IniFile IniFile::load(const QString& path)
{
    IniFile ini;
    QFile file(path);
    if (file.open(QIODevice::ReadOnly))
        ini.parse(decodeFileContent(file.readAll()));
    return ini;
}

void IniFile::parse(const QString& text)
{
    // The first section has no header and collects the lines before the first header; findSection
    // never returns it.
    m_sections = {Section{}};
    QStringList lines = text.split(u'\n');
    // A final line break leaves one empty piece that is not a line of the file.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();

    for (QString& line : lines) {
        // The stored text keeps no carriage return, so a file with CRLF endings is saved with LF
        // only.
        if (line.endsWith(u'\r'))
            line.chop(1);
        const QString trimmed = line.trimmed();

        if (trimmed.startsWith(u'[')) {
            const qsizetype close = trimmed.indexOf(u']');
            // A "[" without a later "]" is no header and falls through as an ordinary line.
            if (close > 0) {
                m_sections.append(Section{trimmed.mid(1, close - 1).trimmed(), line, {}});
                continue;
            }
        }

        Line entry{line, {}, {}};
        const qsizetype equals = line.indexOf(u'=');
        // Comments, lines without "=" and lines starting with "=" get no key or value and are only
        // written back as they were.
        if (!isComment(trimmed) && equals > 0) {
            entry.key = line.left(equals).trimmed();
            entry.value = line.mid(equals + 1).trimmed();
        }
        m_sections.last().lines.append(entry);
    }
}

const IniFile::Section* IniFile::findSection(const QString& name) const
{
    for (const Section& section : m_sections) {
        if (!section.header.isEmpty() && sameName(section.name, name))
            return &section;
    }
    return nullptr;
}

IniFile::Section* IniFile::findSection(const QString& name)
{
    // Shares the lookup with the const overload.
    return const_cast<Section*>(std::as_const(*this).findSection(name));
}

const IniFile::Line* IniFile::findEntry(const Section& section, const QString& key)
{
    // The first matching key wins, so later duplicates in the same section are never read or
    // changed.
    for (const Line& line : section.lines) {
        if (line.isEntry() && sameName(line.key, key))
            return &line;
    }
    return nullptr;
}

QString IniFile::value(const QString& section, const QString& key, const QString& def) const
{
    const Section* s = findSection(section);
    const Line* line = s ? findEntry(*s, key) : nullptr;
    return line ? line->value : def;
}

bool IniFile::contains(const QString& section, const QString& key) const
{
    const Section* s = findSection(section);
    return s && findEntry(*s, key);
}

void IniFile::setValue(const QString& section, const QString& key, const QString& value)
{
    const QString cleanKey = key.trimmed();
    const QString cleanValue = value.trimmed();

    Section* s = findSection(section);
    if (!s) {
        const QString name = section.trimmed();
        // A missing section is appended at the end of the file under a "[name]" header.
        m_sections.append(Section{name, u'[' + name + u']', {}});
        s = &m_sections.last();
    }

    if (const Line* existing = findEntry(*s, cleanKey)) {
        // The pointer from findEntry is turned back into an index to reach a modifiable line.
        Line& line = s->lines[existing - s->lines.constData()];
        line.value = cleanValue;
        // The line is rebuilt as key=value with the key's existing spelling, so its former spacing
        // is lost.
        line.text = line.key + u'=' + cleanValue;
        return;
    }

    // New keys go right after the section's last entry, so that blank lines and
    // comments at the end of the section stay in front of the next header.
    qsizetype insertAt = s->lines.size();
    while (insertAt > 0 && !s->lines.at(insertAt - 1).isEntry())
        --insertAt;
    // When the section has no entries yet, the new key goes before its trailing blank lines
    // instead, for example after a comment but ahead of a blank line.
    if (insertAt == 0) {
        insertAt = s->lines.size();
        while (insertAt > 0 && s->lines.at(insertAt - 1).text.trimmed().isEmpty())
            --insertAt;
    }
    s->lines.insert(insertAt, Line{cleanKey + u'=' + cleanValue, cleanKey, cleanValue});
}

bool IniFile::save(const QString& path, bool ownerOnly) const
{
    const QFileInfo info(path);
    // The folder is created first; if that fails, nothing is written.
    if (!QDir().mkpath(info.absolutePath()))
        return false;

    QString text;
    for (const Section& section : m_sections) {
        // The headerless first section contributes only its lines.
        if (!section.header.isEmpty())
            text += section.header + u'\n';
        for (const Line& line : section.lines)
            text += line.text + u'\n';
    }

    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    const QFileDevice::Permissions ownerRW = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    // The new content lives in a temporary file until the rename: close it
    // to others before anything is written.
    if (ownerOnly && !file.setPermissions(ownerRW)) {
        file.cancelWriting();
        return false;
    }
    const QByteArray bytes = text.toUtf8();
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        return false;
    }
    if (!file.commit())
        return false;
    // After commit the file at path is the renamed temporary file. Its permissions are set again
    // there, and a failure to set them returns false.
    return !ownerOnly || QFile::setPermissions(path, ownerRW);
}

} // namespace kesif
