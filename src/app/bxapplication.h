#pragma once

#include <QString>
#include <QStringList>

#include "doc/bxtextconstants.h"

namespace brixo::Pennix {

// Application identity, bundled fonts and the interface translation.

// Application and organisation name only; works before the application object.
void setApplicationNames();
// The full identity (names, display name, domain, version, Quick Controls style).
void setApplicationIdentity();

QString applicationVersion();
QString operatingSystemName();

struct BxFontLoadResult
{
    int added = 0;          // successful additions, bundled and system files together
    int bundledFiles = 0;   // font files found in the resources
};

// Adds the bundled fonts and the Korean system fonts that exist, and lets the
// code font fall back to the Korean font for glyphs it lacks.
BxFontLoadResult preloadFonts();

// Makes the interface typeface, "Noto Sans KR", the application's default, so
// that every text that names no family of its own is drawn in it.
void applyInterfaceFont();

// Candidate Korean font files outside the resources, in the order they are tried.
QStringList systemFontCandidates();

// The interface translator and the current language live with the shared text
// constants, so the view model and the self-test see the same state.
using brixo::Doc::currentUiLanguage;
using brixo::Doc::installUiTranslator;

// The start-up language: the command line, then a test mode, then the stored
// "General/languageIndex" of the default settings store, then the system locale.
QString chooseStartupLanguage(const QStringList &arguments);

} // namespace brixo::Pennix
