/*
 * Keeps the recent-name list in memory between load and save. load remembers the path and fills
 * the list from the file, promote reorders only the list in memory, and save rewrites the whole
 * file from it. Nothing reaches disk until save is called.
 */
#include "movements/islem_namelist.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <QStringEncoder>

namespace kesif {

void IslemNameList::load(const QString& path)
{
    m_path = path;
    m_names.clear();
    QFile file(path);
    // When the file cannot be opened, its folder is created and an empty file is left behind. The
    // path is kept and the list stays empty, so a later save has somewhere to write.
    if (!file.open(QIODevice::ReadOnly)) {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile empty(path);
        if (empty.open(QIODevice::WriteOnly | QIODevice::Truncate))
            empty.close();
        return;
    }
    QStringDecoder decode(QStringConverter::System);
    const QString text = decode(file.readAll());
    // Splitting on LF and chopping a trailing CR reads both CR LF and bare LF files. Blank lines
    // are dropped.
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (QString line : lines) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        if (!line.isEmpty())
            m_names << line;
    }
}

void IslemNameList::save() const
{
    // Without a path set by load there is no file to write to.
    if (m_path.isEmpty())
        return;
    QDir().mkpath(QFileInfo(m_path).absolutePath());
    QFile file(m_path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return;
    QString text;
    for (const QString& name : m_names)
        text += name + QStringLiteral("\r\n");
    QStringEncoder encode(QStringConverter::System);
    file.write(encode(text));
}

void IslemNameList::promote(const QString& name)
{
    if (name.isEmpty())
        return;
    for (int i = 0; i < m_names.size(); ++i) {
        // Only the first case-insensitive match is removed, and the name is prepended in its new
        // spelling. For example, [abc, Def] promoted with "def" becomes [def, abc].
        if (m_names.at(i).compare(name, Qt::CaseInsensitive) == 0) {
            m_names.removeAt(i);
            break;
        }
    }
    m_names.prepend(name);
}

} // namespace kesif
