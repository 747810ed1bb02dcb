#pragma once

// What every harness shares: the input as text, and as a file for the
// readers that take a path.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

#include <unistd.h>

#include <cstddef>
#include <cstdint>

namespace kesif::fuzz {

inline QByteArray bytes(const uint8_t* data, size_t size)
{
    return QByteArray(reinterpret_cast<const char*>(data), qsizetype(size));
}

// The input written to a file of this process (overwritten on every run).
inline QString asFile(const uint8_t* data, size_t size, const char* suffix)
{
    const QString path = QDir::tempPath() + QStringLiteral("/kesif-fuzz-%1%2").arg(getpid()).arg(QLatin1String(suffix));
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(reinterpret_cast<const char*>(data), qint64(size));
    return path;
}

// A broken promise of the code under test: the harness stops here.
inline void check(bool ok)
{
    if (!ok)
        __builtin_trap();
}

} // namespace kesif::fuzz
