#ifndef BRIXO_THEME_BXTHEMEREGISTRATION_H
#define BRIXO_THEME_BXTHEMEREGISTRATION_H

namespace brixo {
namespace Theme {

// Registers the process-wide BxColors, BxFonts, BxSpacing, BxRadius, BxShadow
// and BxAnimation objects as singletons of the QML module brixo.Theme 1.0.
// Call once, after the application object exists and before the first
// document that imports brixo.Theme is loaded.
void registerThemeSingletons();

} // namespace Theme
} // namespace brixo

#endif
