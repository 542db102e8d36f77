#pragma once

namespace brixo::Common {

// Links the static QML module brixo.Common (its types, documents and plugin)
// into the program. Call once before the first document that imports
// brixo.Common is loaded; the engine finds the module under "qrc:/qt/qml".
void registerCommonModule();

} // namespace brixo::Common
