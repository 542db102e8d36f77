#pragma once

#include <QObject>
#include <QtQml/qqml.h>

#include "ui/bxeditorviewmodel.h"

namespace brixo::Ui {

// The view model lives in its own library; this makes it a creatable type of
// brixo.Common under its class name.
struct BxEditorViewModelForeign
{
    Q_GADGET
    QML_FOREIGN(brixo::Ui::BxEditorViewModel)
    QML_NAMED_ELEMENT(BxEditorViewModel)
};

} // namespace brixo::Ui
