#pragma once

#include <QObject>
#include <QtQml/qqml.h>

#include "canvas/bxextendedcanvas.h"

namespace brixo::Pennix {

// The canvas lives in its own library; this makes it a creatable type of
// brixo.Pennix under its class name.
struct BxExtendedCanvasForeign
{
    Q_GADGET
    QML_FOREIGN(brixo::Pennix::BxExtendedCanvas)
    QML_NAMED_ELEMENT(BxExtendedCanvas)
};

} // namespace brixo::Pennix
