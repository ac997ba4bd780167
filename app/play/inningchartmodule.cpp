// Loads the inning chart module on first use.

#include "play/inningchart.h"

#include "runtime/module.h"

namespace play::inningchart {

CreateViewFunction loadFactory(runtime::Module module) { return module.resolve<CreateViewFunction>(CreateViewSymbol); }

View* createView(QWidget* parent)
{
    static const CreateViewFunction create = loadFactory(runtime::Module::besideProgram(QLatin1String(ModuleName)));
    return create ? create(parent) : nullptr;
}

} // namespace play::inningchart
