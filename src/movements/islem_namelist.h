#pragma once

#include <QString>
#include <QStringList>

namespace kesif {

// A list of names used before, most recent first, kept in a plain text file
// (one name a line, CR LF, the system's 8-bit code page).
class IslemNameList
{
public:
    // Reads the file; a file that cannot be read is replaced by an empty one.
    void load(const QString& path);
    // Writes the list back to the file it was read from.
    void save() const;
    // A non-empty name goes to the top; one already listed (ignoring case) moves there.
    void promote(const QString& name);
    const QStringList& names() const { return m_names; }

private:
    QString m_path;
    QStringList m_names;
};

} // namespace kesif
