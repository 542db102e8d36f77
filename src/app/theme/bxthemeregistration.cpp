/*
 * Publishes six process-wide theme objects to QML under one module URI and version, each under its
 * class name.
 */
#include "app/theme/bxthemeregistration.h"

#include <QtQml/qqml.h>

#include "app/theme/bxanimation.h"
#include "app/theme/bxcolors.h"
#include "app/theme/bxfonts.h"
#include "app/theme/bxradius.h"
#include "app/theme/bxshadow.h"
#include "app/theme/bxspacing.h"

namespace brixo::Theme {

void registerThemeSingletons()
{
    // The engine does not take ownership of instances registered this way, so each object must
    // outlive the engines that use it.
    static const char uri[] = "brixo.Theme";
    qmlRegisterSingletonInstance(uri, 1, 0, "BxColors", BxColors::instance());
    qmlRegisterSingletonInstance(uri, 1, 0, "BxFonts", BxFonts::instance());
    qmlRegisterSingletonInstance(uri, 1, 0, "BxSpacing", BxSpacing::instance());
    qmlRegisterSingletonInstance(uri, 1, 0, "BxRadius", BxRadius::instance());
    qmlRegisterSingletonInstance(uri, 1, 0, "BxShadow", BxShadow::instance());
    qmlRegisterSingletonInstance(uri, 1, 0, "BxAnimation", BxAnimation::instance());
}

} // namespace brixo::Theme
