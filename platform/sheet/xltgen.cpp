// Writes the report template's layout as a spreadsheet file: quma-xltgen <path>.

#include "runtime/vberror.h"
#include "sheet/sheet.h"
#include "sheet/templatefile.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    // Exactly one argument, the output path, is accepted; anything else exits with code 2.
    if (args.size() != 2) {
        std::fprintf(stderr, "usage: quma-xltgen <file>\n");
        return 2;
    }
    try {
        // The description is written into a temporary folder that is deleted when dir goes out of
        // scope at the end of the block, after the workbook has been saved from it.
        QTemporaryDir dir;
        const QString description = dir.filePath(QStringLiteral("quma.json"));
        QFile file(description);
        // A failed write exits with code 1 but prints nothing, unlike the VbError path below.
        if (!file.open(QIODevice::WriteOnly) || file.write(sheet::builtInTemplate()) < 0)
            return 1;
        file.close();
        auto excel = sheet::Application::create();
        auto book = excel->workbooks().open(description);
        book->saveAs(args.at(1));
        book->close();
        // It ships with the program: everybody may read it.
        QFile::setPermissions(args.at(1), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    } catch (const runtime::VbError& e) {
        std::fprintf(stderr, "%d: %s\n", e.number, qUtf8Printable(e.description));
        return 1;
    }
    return 0;
}
