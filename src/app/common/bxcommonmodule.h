#ifndef BRIXO_COMMON_BXCOMMONMODULE_H
#define BRIXO_COMMON_BXCOMMONMODULE_H

namespace brixo {
namespace Common {

// Links the static QML module brixo.Common (its types, documents and plugin)
// into the program. Call once before the first document that imports
// brixo.Common is loaded; the engine finds the module under "qrc:/qt/qml".
void registerCommonModule();

} // namespace Common
} // namespace brixo

#endif
