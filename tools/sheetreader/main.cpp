// kesifstok-sheetreader <file>: reads the first sheet of a spreadsheet and
// writes it to standard output for the program, which runs this in its own
// process so that a damaged file cannot take the program down. Memory and
// processor time are bounded; on an error the reason goes to standard error
// and the exit code is 2.

#include "xls/sheetreaders.h"

#include <QCoreApplication>
#include <QFile>

#include <sys/resource.h>

#include <cstdio>

namespace {

void bound(int resource, rlim_t limit)
{
    rlimit r{limit, limit};
    setrlimit(resource, &r);
}

} // namespace

int main(int argc, char** argv)
{
#if !defined(__SANITIZE_ADDRESS__)
    // (AddressSanitizer reserves terabytes of address space for itself: a
    // sanitizer build of the reader runs without this bound, the reader's own
    // bounds on cells and bytes still hold.)
    bound(RLIMIT_AS, rlim_t(2048) * 1024 * 1024);
#endif
    bound(RLIMIT_CPU, 120);
    bound(RLIMIT_CORE, 0);
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() != 2) {
        std::fputs("kullanım: kesifstok-sheetreader <dosya>\n", stderr);
        return 2;
    }
    QString error;
    const auto sheet = kesif::xls::readFirstSheetHere(args.at(1), &error);
    if (!sheet) {
        std::fputs(error.toUtf8().constData(), stderr);
        return 2;
    }
    const QByteArray bytes = kesif::xls::serializeSheet(*sheet);
    QFile out;
    if (!out.open(stdout, QIODevice::WriteOnly) || out.write(bytes) != bytes.size())
        return 3;
    out.flush();
    return 0;
}
