#pragma once

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

namespace kesif::admin {

enum class Command { Help, Init, Use, CompanyAdd, UserAdd, ServerUserAdd };

// The tool's command line: one command, its one operand and its options.
struct CommandLine
{
    Command command = Command::Help;
    QString programFolder;  // empty: the folder of the executable
    QString operand;
    QHash<QString, QString> values;  // options with a value, by name ("--user")
    QSet<QString> flags;             // options without a value ("--admin")

    QString value(const QString& name, const QString& fallback = {}) const
    {
        return values.value(name, fallback);
    }
    bool flag(const QString& name) const { return flags.contains(name); }
};

// Parses the arguments after the program name. Throws AdminError (exit code 2)
// for a command line the tool cannot run.
CommandLine parseCommandLine(const QStringList& arguments);

QString usageText();

} // namespace kesif::admin
