#pragma once

namespace brixo::Theme {

// Registers the process-wide BxColors, BxFonts, BxSpacing, BxRadius, BxShadow
// and BxAnimation objects as singletons of the QML module brixo.Theme 1.0.
// Call once, after the application object exists and before the first
// document that imports brixo.Theme is loaded.
void registerThemeSingletons();

} // namespace brixo::Theme
