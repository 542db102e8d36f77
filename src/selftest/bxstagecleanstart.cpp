// The first stage: a fresh start has an unchanged document, the English
// interface shows no Korean, the Korean interface no stray English, and the
// title bar's language button follows the language.

#include "selftest/bxcheckprobes.h"
#include "selftest/bxselftestrun.h"
#include "selftest/bxselftestwalkers.h"
#include "selftest/bxselftesttextaudit.h"

#include "doc/bxtextconstants.h"
#include "ui/bxeditorviewmodel.h"

#include <QAccessible>
#include <QCoreApplication>
#include <QFontDatabase>
#include <QMap>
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

QString classLabel(const QObject *object)
{
    return QString::fromLatin1(object->metaObject()->className()).section(QLatin1Char('_'), 0, 0);
}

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

// The Korean texts that may stand in the English interface: font and style
// names, the watermark words and the samples shown as they are.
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

struct KoreanTextAudit
{
    QStringList hangulAllowed; // the allow-list entries that hold Hangul
    QSet<QObject *> seen;
    int englishCount = 0;
    QMap<QString, QString> recorded; // text -> location

    void visit(QObject *object)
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
            if (!accessible && (qstrcmp(name, "name") == 0 || qstrcmp(name, "description") == 0))
                continue;
            const QString value = object->property(name).toString().trimmed();
            if (value.isEmpty())
                continue;
            if (containsHangul(value)) {
                QString rest = value;
                for (const QString &allowed : std::as_const(hangulAllowed))
                    rest.remove(allowed);
                if (containsHangul(rest) && !recorded.contains(value)) {
                    recorded.insert(value, QStringLiteral("%1@%2.%3").arg(classLabel(object), nearestObjectName(object),
                                                                          QString::fromLatin1(name)));
                }
            } else if (hasLetter(value)) {
                ++englishCount;
            }
        }
    }
};

// Carries the visitor once over every object of the window: the content
// item's tree first, then every descendant of the root (popups and dialogs
// outside the content item among them), walking the items' trees too.
void auditWholeWindow(SelfTestRun &run, const ObjectVisitor &visitor)
{
    QSet<QQuickItem *> walked;
    ItemWalker walk;
    walk = walkItemsOnce(walked, visitor, walk);
    if (QQuickWindow *window = run.window())
        walk(window->contentItem());
    const QList<QObject *> all = run.root()->findChildren<QObject *>();
    for (QObject *object : all) {
        visitor(object);
        if (auto *item = qobject_cast<QQuickItem *>(object))
            walk(item);
    }
}

void checkStartsUnmodified(SelfTestRun &run, Ui::BxEditorViewModel *viewModel)
{
    const bool passed = !viewModel->isModified();
    run.report(verdictLine("startsUnmodified", verdictWord(passed)), passed);
}

void checkEnglishHasNoKorean(SelfTestRun &run, Ui::BxEditorViewModel *viewModel)
{
    const QString language = viewModel->language();
    Doc::installUiTranslator(QStringLiteral("en"));
    viewModel->setLanguage(QStringLiteral("en"));
    pump();

    KoreanTextAudit audit;
    for (const QString &entry : koreanAllowList(viewModel)) {
        if (containsHangul(entry))
            audit.hangulAllowed.append(entry);
    }
    auditWholeWindow(run, [&audit](QObject *object) { audit.visit(object); });

    const QString english = QCoreApplication::translate("BxRibbon", "파일");
    viewModel->setLanguage(QStringLiteral("ko"));
    pump();
    const QString korean = QCoreApplication::translate("BxRibbon", "파일");
    const bool backToKorean = english == QLatin1String("File") && korean == QStringLiteral("파일");
    viewModel->setLanguage(language);
    pump();

    QStringList notes;
    if (!backToKorean)
        notes.append(QStringLiteral("back to ko: File tab en=[%1] ko=[%2]").arg(english, korean));
    for (auto it = audit.recorded.cbegin(); it != audit.recorded.cend() && notes.size() < 40; ++it)
        notes.append(QStringLiteral("%1=[%2]").arg(it.value(), it.key().left(30).replace(QLatin1Char('\n'), QLatin1Char('/'))));
    const bool passed = audit.englishCount >= 300 && audit.recorded.isEmpty() && backToKorean;
    run.report(verdictLine("i18n:englishHasNoKorean", verdictWord(passed),
                           QStringLiteral("(english=%1 korean=%2 %3)")
                               .arg(audit.englishCount)
                               .arg(audit.recorded.size())
                               .arg(notes.join(QLatin1String(" | ")))
                               .toLocal8Bit()),
               passed);
}

void checkKoreanHasNoEnglish(SelfTestRun &run, Ui::BxEditorViewModel *viewModel)
{
    UntranslatedTextAudit audit;
    audit.knownNames = buildKnownNames(viewModel);
    // Every new document is set in this family: a font name, also on a
    // machine whose font database lacks it.
    audit.knownNames.insert(viewModel->newDocumentFontFamily());
    const QString language = viewModel->language();
    viewModel->setLanguage(QStringLiteral("ko"));
    pump();
    const bool accessibilityWasActive = QAccessible::isActive();
    QAccessible::setActive(true);
    pump();

    auditWholeWindow(run, [&audit](QObject *object) { auditItemLabels(audit, object); });

    QAccessible::setActive(accessibilityWasActive);
    viewModel->setLanguage(language);
    pump();

    const bool passed = audit.koreanCount >= 300 && audit.untranslatedTexts.isEmpty();
    run.report(verdictLine("i18n:koreanHasNoEnglish", verdictWord(passed),
                           QStringLiteral("(korean=%1 english=%2 %3)")
                               .arg(audit.koreanCount)
                               .arg(audit.untranslatedTexts.size())
                               .arg(untranslatedReport(audit))
                               .toLocal8Bit()),
               passed);
}

void checkTitleBarSaysLanguage(SelfTestRun &run, Ui::BxEditorViewModel *viewModel)
{
    QObject *titleBar = run.object(QStringLiteral("titleBar"));
    const QString language = viewModel->language();
    QStringList notes;
    bool passed = titleBar != nullptr;
    for (const QString &code : { QStringLiteral("en"), QStringLiteral("ko") }) {
        viewModel->setLanguage(code);
        pump();
        const QString shown = titleBar ? titleBar->property("currentLanguage").toString() : QString();
        notes.append(code + QLatin1String("->") + shown);
        passed = passed && shown == code.toUpper();
    }
    viewModel->setLanguage(language);
    pump();
    run.report(verdictLine("i18n:titleBarSaysLanguage", verdictWord(passed),
                           '(' + notes.join(QLatin1Char(' ')).toLocal8Bit() + ')'),
               passed);
}

} // namespace

void runCleanStartChecks(SelfTestRun &run)
{
    Ui::BxEditorViewModel *viewModel = run.firstViewModel();
    if (!viewModel)
        return;
    checkStartsUnmodified(run, viewModel);
    checkEnglishHasNoKorean(run, viewModel);
    checkKoreanHasNoEnglish(run, viewModel);
    checkTitleBarSaysLanguage(run, viewModel);
}

} // namespace brixo::Pennix::SelfTest
