#include "app/shell/bxpennixmodule.h"

#include "app/shell/bxiconprovider.h"

#include <QQmlEngine>

extern void qml_register_types_brixo_Pennix();

namespace brixo::Pennix {

void preparePennixModule(QQmlEngine *engine)
{
    // Referencing the registration function keeps the module's load-time
    // registration in a static link.
    volatile auto keep = &qml_register_types_brixo_Pennix;
    Q_UNUSED(keep);
    installIconProvider(engine);
}

} // namespace brixo::Pennix
