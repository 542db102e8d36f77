#pragma once

// The audit of the English interface: every interface text of the whole
// window that still holds Hangul, beside the Korean words that may stand as
// they are (font and style names, watermark words, samples).

#include "selftest/bxselftestwalkers.h"

#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>

QT_BEGIN_NAMESPACE
class QObject;
class QQuickWindow;
QT_END_NAMESPACE

namespace brixo::Ui {
class BxEditorViewModel;
}

namespace brixo::Pennix::SelfTest {

// The Korean texts that may stand in the English interface: font and style
// names, the watermark words and the samples shown as they are; sorted.
QStringList koreanAllowList(Ui::BxEditorViewModel *viewModel);

struct KoreanTextAudit
{
    QStringList hangulAllowed; // the allow-list entries that hold Hangul
    QSet<QObject *> seen;
    int englishCount = 0;
    QMap<QString, QString> recorded; // text -> location

    // Reads the object's text properties once; the editor canvas is passed over.
    void visit(QObject *object);
};

// Carries the visitor once over every object of the window: the content
// item's tree first, then every descendant of the root (popups and dialogs
// outside the content item among them), walking the items' trees too.
void auditWholeWindow(QQuickWindow *window, QObject *root, const ObjectVisitor &visitor);

// The whole audit of the window as it stands; the interface is expected to
// be in English already.
KoreanTextAudit auditEnglishWindow(QQuickWindow *window, QObject *root, Ui::BxEditorViewModel *viewModel);

} // namespace brixo::Pennix::SelfTest
