/*
 * Sorts the text properties of interface objects into Korean, acceptable and untranslated ones.
 * The caller fills an UntranslatedTextAudit with the names from buildKnownNames, passes objects
 * one at a time to auditItemLabels, and turns the result into one line with untranslatedReport.
 * The audit does not walk the tree itself: children and attached objects are audited only when
 * they are passed in. hasHangul settles a text first, and looksUntranslated judges the rest word
 * by word.
 */
#include "selftest/bxselftesttextaudit.h"

#include <QFontDatabase>
#include <QMetaObject>
#include <QMetaProperty>
#include <QObject>
#include <QQuickItem>
#include <QRegularExpression>
#include <QStringList>
#include <QVariant>

namespace brixo::Pennix {

namespace {

bool isHangul(QChar c)
{
    const ushort u = c.unicode();
    return (u >= 0xAC00 && u <= 0xD7A3) || (u >= 0x3131 && u <= 0x318E);
}

// Words that may stand inside a Korean interface text: product, format and
// key names, citation styles, platforms, and the prefix of the AI service's
// API keys (shown in the key field's placeholder).
const QSet<QString> &allowedWords()
{
    // Entries must be lower case, because looksUntranslated lowers a word before looking it up
    // here.
    static const QSet<QString> words {
        "brixo", "pennix", "calvory", "hwpx", "hwp", "docx", "doc", "odt", "rtf", "html", "htm",
        "epub", "pdf", "txt", "csv", "xlsx", "markdown", "latex", "bibtex", "utf", "ctrl", "shift",
        "alt", "enter", "tab", "space", "esc", "delete", "home", "end", "apa", "mla", "chicago",
        "rrggbb", "copyright", "inc", "windows", "macos", "linux", "android", "lim", "url", "aiza",
    };
    return words;
}

const QRegularExpression &wordPattern()
{
    // Digits and signs end a run and shorter runs are ignored: "Ctrl+F5" yields only "Ctrl", and
    // "OK" yields nothing.
    static const QRegularExpression pattern(QStringLiteral("[A-Za-z]{3,}"));
    return pattern;
}

const char *const auditedProperties[] = { "text", "placeholderText", "title", "label", "tip", "toolTipText",
                                          "tooltipText", "tooltip", "message", "name", "description" };

QString nearestObjectName(const QObject *object)
{
    // Owners are tried first, the object itself included. An item's visual parent can differ from
    // its owner, so the second climb may find a name where this one finds none.
    for (const QObject *up = object; up; up = up->parent()) {
        if (!up->objectName().isEmpty())
            return up->objectName();
    }
    if (const auto *item = qobject_cast<const QQuickItem *>(object)) {
        for (const QQuickItem *up = item->parentItem(); up; up = up->parentItem()) {
            if (!up->objectName().isEmpty())
                return up->objectName();
        }
    }
    return QString();
}

} // namespace

bool hasHangul(const QString &text)
{
    for (QChar c : text) {
        if (isHangul(c))
            return true;
    }
    return false;
}

QSet<QString> buildKnownNames(QObject *viewModel)
{
    QSet<QString> names;
    const QStringList families = QFontDatabase::families();
    for (const QString &family : families)
        names.insert(family);
    if (viewModel) {
        QStringList styles;
        QMetaObject::invokeMethod(viewModel, "availableStyles", Qt::DirectConnection,
                                  Q_RETURN_ARG(QStringList, styles));
        for (const QString &style : std::as_const(styles))
            names.insert(style);
    }
    // These are matched in full and by exact case: "Letter (8.5 x 11 in)" is known through this
    // list, the single word "Letter" is not.
    for (const char *fixed : { "DRAFT", "CONFIDENTIAL", "COPY", "English", "Letter (8.5 x 11 in)",
                               "Legal (8.5 x 14 in)" })
        names.insert(QString::fromLatin1(fixed));
    return names;
}

bool looksUntranslated(const QString &text, const QSet<QString> &knownNames)
{
    // The last test takes a dotted text without blanks, such as "panel.title", for an identifier;
    // "Save. Then close" has blanks and goes on to the word test.
    if (hasHangul(text) || knownNames.contains(text) || text.contains(QLatin1Char('\\'))
        || text.contains(QLatin1Char('{')) || text.contains(QLatin1String("://"))
        || text.startsWith(QLatin1Char('#'))
        || (!text.contains(QLatin1Char(' ')) && text.contains(QLatin1Char('.'))))
        return false;
    QRegularExpressionMatchIterator it = wordPattern().globalMatch(text);
    while (it.hasNext()) {
        const QString word = it.next().captured(0);
        // One unknown word is enough: "Export PDF" is reported for "Export", though "pdf" is
        // allowed. Known names are compared with their case kept, allowed words without it.
        if (!allowedWords().contains(word.toLower()) && !knownNames.contains(word))
            return true;
    }
    return false;
}

void auditItemLabels(UntranslatedTextAudit &audit, QObject *object)
{
    if (!object || audit.auditedObjects.contains(object))
        return;
    // Marked before any property is read, so an object reached by several routes adds to the
    // counts only once.
    audit.auditedObjects.insert(object);
    if (object->inherits("brixo::Pennix::BxExtendedCanvas"))
        return;
    const bool editable = object->inherits("QQuickTextInput") || object->inherits("QQuickTextEdit");
    const bool accessible = object->inherits("QQuickAccessibleAttached");
    const QMetaObject *meta = object->metaObject();
    for (const char *name : auditedProperties) {
        const QByteArray property(name);
        // The text of an input is its content, not a label; its other properties, such as
        // placeholderText, are still audited.
        if (property == "text" && editable)
            continue;
        const int index = meta->indexOfProperty(name);
        // A property of the same name but another type is passed over, so no value is converted to
        // text just for the audit.
        if (index < 0 || meta->property(index).metaType().id() != QMetaType::QString)
            continue;
        // These two names count only on the accessibility attached object, which must therefore be
        // passed in itself, not just the item it belongs to.
        if ((property == "name" || property == "description") && !accessible)
            continue;
        const QString text = object->property(name).toString().trimmed();
        if (text.isEmpty())
            continue;
        // One Hangul character settles the whole text, so a label mixing Korean and English counts
        // as Korean. The count goes by property, so equal texts on two objects add 2.
        if (hasHangul(text)) {
            ++audit.koreanCount;
            continue;
        }
        // A text already recorded keeps the place where it was first met.
        if (!looksUntranslated(text, audit.knownNames) || audit.untranslatedTexts.contains(text))
            continue;
        audit.untranslatedTexts.insert(text, QStringLiteral("%1@%2.%3")
                                                 .arg(QString::fromLatin1(meta->className()).section(QLatin1Char('_'), 0, 0),
                                                      nearestObjectName(object), QString::fromLatin1(name)));
    }
}

QString untranslatedReport(const UntranslatedTextAudit &audit)
{
    QStringList entries;
    // The map is ordered by text, so when there are more than 60 entries those that sort last are
    // left out.
    for (auto it = audit.untranslatedTexts.cbegin();
         it != audit.untranslatedTexts.cend() && entries.size() < 60; ++it)
        entries.append(QStringLiteral("%1=[%2]").arg(it.value(), it.key().left(40)));
    return entries.join(QStringLiteral(" | "));
}

} // namespace brixo::Pennix
