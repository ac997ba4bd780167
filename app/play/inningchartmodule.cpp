// Loads the inning chart module on first use.

#include "play/inningchart.h"

#include <QCoreApplication>
#include <QFile>
#include <QStringList>
#include <dlfcn.h>

namespace play::inningchart {

namespace {

// Beside the program that runs; the test programs live in other folders and take the
// module where the build put it.
QStringList candidates()
{
    QStringList paths{QCoreApplication::applicationDirPath() + QLatin1Char('/') + QLatin1String(ModuleName)};
#ifdef QUMA_INNINGCHART_BUILT
    paths << QStringLiteral(QUMA_INNINGCHART_BUILT);
#endif
    return paths;
}

} // namespace

CreateViewFunction loadFactory(const QStringList& paths)
{
    for (const QString& path : paths) {
        if (!QFile::exists(path))
            continue;
        // Never unloaded: the views' code must outlive every object they made.
        void* handle = dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
        if (!handle)
            continue;
        if (auto create = reinterpret_cast<CreateViewFunction>(dlsym(handle, CreateViewSymbol)))
            return create;
    }
    return nullptr;
}

View* createView(QWidget* parent)
{
    static const CreateViewFunction create = loadFactory(candidates());
    return create ? create(parent) : nullptr;
}

} // namespace play::inningchart
