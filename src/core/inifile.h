#pragma once

#include <QList>
#include <QString>

namespace kesif {

// An INI file as the program's settings files use it: sections and keys in file
// order, keys with spaces, values with Turkish text. Section and key names match
// without regard to letter case; values are kept exactly as written (only the
// whitespace around a key or a value is dropped). Lines the class does not
// interpret (comments, blank lines, stray text) are kept and written back as
// they were.
//
// Files are written as UTF-8. A file that is not valid UTF-8 is read as
// Windows-1254, the code page older installations wrote.
class IniFile
{
public:
    // A missing or unreadable file gives an empty IniFile.
    static IniFile load(const QString& path);

    QString value(const QString& section, const QString& key, const QString& def = {}) const;
    bool contains(const QString& section, const QString& key) const;

    // Changes the first matching key in place, or adds the key at the end of the
    // section's entries, or adds the section at the end of the file.
    void setValue(const QString& section, const QString& key, const QString& value);

    // Creates the parent folder if needed and replaces the file atomically.
    // An owner-only file (for secrets) is readable and writable by its owner
    // alone from the moment it is written.
    bool save(const QString& path, bool ownerOnly = false) const;

private:
    struct Line
    {
        QString text;      // the line as written to the file
        QString key;       // empty for lines that are not "key=value"
        QString value;
        bool isEntry() const { return !key.isEmpty(); }
    };

    struct Section
    {
        QString name;      // empty for the lines before the first section header
        QString header;    // the header line as written, empty for the leading block
        QList<Line> lines;
    };

    void parse(const QString& text);
    const Section* findSection(const QString& name) const;
    Section* findSection(const QString& name);
    static const Line* findEntry(const Section& section, const QString& key);

    QList<Section> m_sections;
};

} // namespace kesif
