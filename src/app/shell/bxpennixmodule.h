#pragma once

QT_BEGIN_NAMESPACE
class QQmlEngine;
QT_END_NAMESPACE

namespace brixo::Pennix {

// Keeps the module brixo.Pennix (its C++ types and QML documents) in the link
// and gives the engine what the documents need of it: the icon provider.
// Called by main and by every test that loads the program's documents.
void preparePennixModule(QQmlEngine *engine);

} // namespace brixo::Pennix
