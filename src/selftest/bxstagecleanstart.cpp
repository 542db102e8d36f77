// The first stage: a fresh start has an unchanged document, the English
// interface shows no Korean, the Korean interface no stray English, and the
// title bar's language button follows the language.

#include "selftest/bxcheckprobes.h"
#include "selftest/bxselftestrun.h"
#include "selftest/bxselftestwalkers.h"
#include "selftest/bxselftesttextaudit.h"
#include "selftest/bxenglishaudit.h"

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

void auditRunWindow(SelfTestRun &run, const ObjectVisitor &visitor)
{
    // The visitor is passed on by reference. A lambda given by the caller becomes a temporary
    // std::function that lives until the call returns, so it serves for the duration of the walk
    // and no longer.
    auditWholeWindow(run.window(), run.root(), visitor);
}

void checkStartsUnmodified(SelfTestRun &run, Ui::BxEditorViewModel *viewModel)
{
    const bool passed = !viewModel->isModified();
    run.report(verdictLine("startsUnmodified", verdictWord(passed)), passed);
}

void checkEnglishHasNoKorean(SelfTestRun &run, Ui::BxEditorViewModel *viewModel)
{
    // The language at entry is kept and set again below, so the check leaves the interface as it
    // found it.
    const QString language = viewModel->language();
    Doc::installUiTranslator(QStringLiteral("en"));
    viewModel->setLanguage(QStringLiteral("en"));
    pump();

    const KoreanTextAudit audit = auditEnglishWindow(run.window(), run.root(), viewModel);

    // The source text is itself Korean, so "File" can come only from a loaded English translation.
    // The same lookup after the switch to "ko" must give the source text again; if it still says
    // "File", the English translation stayed in force.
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
    // The limit of 40 covers all notes, including the one on switching back. Texts are cut to 30
    // characters and line breaks become slashes, which keeps the verdict on one line.
    for (auto it = audit.recorded.cbegin(); it != audit.recorded.cend() && notes.size() < 40; ++it)
        notes.append(QStringLiteral("%1=[%2]").arg(it.value(), it.key().left(30).replace(QLatin1Char('\n'), QLatin1Char('/'))));
    // The minimum of 300 English texts guards against an empty success: a walk that reached almost
    // nothing would find no Korean either.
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
    // Switched on before the walk and pumped, so that the labels are read with accessibility
    // running; the former state is put back afterwards.
    QAccessible::setActive(true);
    pump();

    auditRunWindow(run, [&audit](QObject *object) { auditItemLabels(audit, object); });

    QAccessible::setActive(accessibilityWasActive);
    viewModel->setLanguage(language);
    pump();

    // As in the English check, a low count fails even when no stray text was found.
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
    // A missing title bar fails the check from the start. The loop still runs with empty texts, so
    // the detail reads "en-> ko->".
    bool passed = titleBar != nullptr;
    for (const QString &code : { QStringLiteral("en"), QStringLiteral("ko") }) {
        viewModel->setLanguage(code);
        pump();
        const QString shown = titleBar ? titleBar->property("currentLanguage").toString() : QString();
        notes.append(code + QLatin1String("->") + shown);
        // The button is expected to show the code in capitals, "EN" for "en". Testing both codes
        // catches a label that stays on one language.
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
    // Comes first because the later checks switch the language of the same view model, and the
    // modified state should be read before anything has touched it.
    checkStartsUnmodified(run, viewModel);
    checkEnglishHasNoKorean(run, viewModel);
    checkKoreanHasNoEnglish(run, viewModel);
    checkTitleBarSaysLanguage(run, viewModel);
}

} // namespace brixo::Pennix::SelfTest
