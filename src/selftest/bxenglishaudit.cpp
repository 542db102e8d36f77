/*
 * Collects the interface texts of a window that still hold Hangul beyond an allow list, and counts
 * the other texts that hold a letter. auditEnglishWindow fills the allow list first, then
 * auditWholeWindow carries KoreanTextAudit::visit over the item tree and the descendants of the
 * root. Both routes can reach the same object, so the audit keeps its own set of objects already
 * read. Each finding maps the whole text to the class, nearest object name and property where it
 * was first met.
 */
#include "selftest/bxenglishaudit.h"

#include "selftest/bxcheckprobes.h"
#include "ui/bxeditorviewmodel.h"

#include <QFontDatabase>
#include <QMetaProperty>
#include <QQuickItem>
#include <QQuickWindow>

#include <algorithm>

namespace brixo::Pennix::SelfTest {

namespace {

// The text-bearing properties both language audits read, in this order.
constexpr const char *kTextProperties[] = { "text",        "placeholderText", "title",   "label",
                                            "tip",         "toolTipText",     "tooltipText", "tooltip",
                                            "message",     "name",            "description" };

// QML types carry a generated suffix, so a class name such as Button_QMLTYPE_12 gives Button,
// while a name without an underscore stays whole.
QString classLabel(const QObject *object)
{
    return QString::fromLatin1(object->metaObject()->className()).section(QLatin1Char('_'), 0, 0);
}

// The QObject parents are tried first. An item's visual parents can be different objects, so they
// are searched when the first chain yields no name.
QString nearestObjectName(QObject *object)
{
    for (QObject *o = object; o; o = o->parent()) {
        if (!o->objectName().isEmpty())
            return o->objectName();
    }
    if (auto *item = qobject_cast<QQuickItem *>(object)) {
        for (QQuickItem *i = item->parentItem(); i; i = i->parentItem()) {
            if (!i->objectName().isEmpty())
                return i->objectName();
        }
    }
    return QString();
}

bool hasLetter(const QString &text)
{
    return std::any_of(text.cbegin(), text.cend(), [](QChar c) { return c.isLetter(); });
}

} // namespace

// The view model must not be null here; auditEnglishWindow calls this only when it has one.
QStringList koreanAllowList(Ui::BxEditorViewModel *viewModel)
{
    QStringList list = QFontDatabase::families();
    list += viewModel->availableStyles();
    list += { QStringLiteral("맑은 고딕"), QStringLiteral("나눔고딕"), QStringLiteral("바탕"),
              QStringLiteral("돋움"),      QStringLiteral("궁서"),     QStringLiteral("기밀"),
              QStringLiteral("대외비"),    QStringLiteral("배포용"),   QStringLiteral("초안"),
              QStringLiteral("AaBb가나다라 1234"), QStringLiteral("가. 나. 다."), QStringLiteral("한국어") };
    list.removeAll(QString());
    std::sort(list.begin(), list.end());
    return list;
}

void KoreanTextAudit::visit(QObject *object)
{
    if (!object || seen.contains(object))
        return;
    seen.insert(object);
    if (object->inherits("brixo::Pennix::BxExtendedCanvas"))
        return;
    const QMetaObject *meta = object->metaObject();
    const bool accessible = object->inherits("QQuickAccessibleAttached");
    for (const char *name : kTextProperties) {
        const int index = meta->indexOfProperty(name);
        if (index < 0 || meta->property(index).metaType().id() != QMetaType::QString)
            continue;
        // Outside the accessible attached object, name and description may be identifiers rather
        // than text shown to a user.
        if (!accessible && (qstrcmp(name, "name") == 0 || qstrcmp(name, "description") == 0))
            continue;
        const QString value = object->property(name).toString().trimmed();
        if (value.isEmpty())
            continue;
        if (containsHangul(value)) {
            QString rest = value;
            for (const QString &allowed : std::as_const(hangulAllowed))
                rest.remove(allowed);
            // With 바탕 allowed, "바탕 12" leaves only the number and passes, but "글꼴: 바탕" leaves 글꼴
            // and is recorded in full. A text met again keeps its first location.
            if (containsHangul(rest) && !recorded.contains(value)) {
                recorded.insert(value, QStringLiteral("%1@%2.%3").arg(classLabel(object), nearestObjectName(object),
                                                                      QString::fromLatin1(name)));
            }
        } else if (hasLetter(value)) {
            ++englishCount;
        }
    }
}

void auditWholeWindow(QQuickWindow *window, QObject *root, const ObjectVisitor &visitor)
{
    QSet<QQuickItem *> walked;
    ItemWalker walk;
    // The walker is declared before it is made because it is itself an argument of the call that
    // makes it.
    walk = walkItemsOnce(walked, visitor, walk);
    if (window)
        walk(window->contentItem());
    if (!root)
        return;
    // This list holds plain pointers taken before the loop, so a visitor must not delete objects.
    const QList<QObject *> all = root->findChildren<QObject *>();
    for (QObject *object : all) {
        visitor(object);
        if (auto *item = qobject_cast<QQuickItem *>(object))
            walk(item);
    }
}

KoreanTextAudit auditEnglishWindow(QQuickWindow *window, QObject *root, Ui::BxEditorViewModel *viewModel)
{
    KoreanTextAudit audit;
    // Without a view model the allow list stays empty, and every Hangul text is recorded, font
    // names included.
    if (viewModel) {
        for (const QString &entry : koreanAllowList(viewModel)) {
            if (containsHangul(entry))
                audit.hangulAllowed.append(entry);
        }
    }
    auditWholeWindow(window, root, [&audit](QObject *object) { audit.visit(object); });
    return audit;
}

} // namespace brixo::Pennix::SelfTest
