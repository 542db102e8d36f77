#pragma once

#include <QString>
#include <QStringList>

namespace brixo::Doc {

// Border-style names in style-id order ("none", "solid", "dotted", "dashed",
// "double"); never changed after start-up.
extern const QStringList borderStyleNames;

// URI of the program's own extension namespace in foreign XML formats. Every
// writer and reader must use exactly this text.
extern const QString extensionNamespaceUri;

// Replaces the interface translator with the one for the first two
// characters of languageCode, loaded from ":/translations". On failure no
// interface translator stays installed and the language reads "ko".
// Qt's own translation for the same language (from Qt's translations
// folder) is installed beside it and replaced with it.
bool installUiTranslator(const QString &languageCode);
// Two-letter code of the installed interface translation, "ko" when none.
QString currentUiLanguage();

} // namespace brixo::Doc
