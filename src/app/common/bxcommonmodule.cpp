#include "app/common/bxcommonmodule.h"

#include <QtQml/qqmlextensionplugin.h>

// The module's plugin and its type registration live in static libraries;
// importing the plugin here keeps both in the final program.
Q_IMPORT_QML_PLUGIN(brixo_CommonPlugin)

extern void qml_register_types_brixo_Common();

namespace brixo::Common {

void registerCommonModule()
{
    // Referencing the registration function keeps its load-time module
    // registration in the link; the engine calls it on the first import.
    volatile auto keep = &qml_register_types_brixo_Common;
    Q_UNUSED(keep);
}

} // namespace brixo::Common
