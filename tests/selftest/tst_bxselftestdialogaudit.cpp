// The dialog audit on the program's own dialog and answer row: which dialogs
// it opens, how it measures their answer rows and what it writes.

#include "selftest/bxselftestdialogaudit.h"

#include "app/bxqmlharness.h"

#include <QDir>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace brixo::Pennix;

namespace {

// Each dialog is one case, told apart by its objectName. "stray" keeps its row in a property
// instead of among its content. "tooTall" and "scrolls" hold the same item, 900 high in a window
// of 600, and differ only in contentScrolls.
const QByteArray scene = R"(
import QtQuick
import QtQuick.Controls
import brixo.Pennix
Window {
    width: 800
    height: 600
    BxDialog {
        objectName: "fits"
        dialogTitle: "Fits"
        Text { text: "Short content" }
        BxDialogButtonRow {}
    }
    BxDialog {
        objectName: "noRow"
        Text { text: "No answer row" }
    }
    BxDialog {
        objectName: "stray"
        property Item spare: BxDialogButtonRow {}
        Text { text: "A row that is never shown" }
    }
    BxDialog {
        objectName: "tooTall"
        Item { width: 200; height: 900 }
        BxDialogButtonRow {}
    }
    BxDialog {
        objectName: "scrolls"
        contentScrolls: true
        Item { width: 200; height: 900 }
        BxDialogButtonRow {}
    }
    BxDialog {
        objectName: "hiddenRow"
        Text { text: "Hidden row" }
        BxDialogButtonRow { visible: false }
    }
}
)";

// A dialog that declares a confirmation of its own: the confirmation's row
// is shown by the confirmation, not missing from the dialog around it.
const QByteArray nestedScene = R"(
import QtQuick
import QtQuick.Controls
import brixo.Pennix
Window {
    width: 800
    height: 600
    BxDialog {
        objectName: "outer"
        Text { text: "Asks before deleting" }
        BxConfirmDialog { objectName: "inner"; message: "Delete?" }
        BxDialogButtonRow {}
    }
}
)";

} // namespace

// Every test gets a new window from init(), because the tests change it: one resizes it and
// another deletes a dialog from it.
class tst_BxSelftestDialogAudit : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<QQuickWindow> window;

private slots:
    void init()
    {
        // The cast gives null when creation fails or the root is no window, and the QVERIFY below
        // then stops the test before it runs.
        window.reset(qobject_cast<QQuickWindow *>(
            BxQmlHarness::create(BxQmlHarness::engine(), scene, "tst_dialogaudit.qml")));
        QVERIFY(window);
        window->show();
        // show() only asks for the window; this waits until the window system has really exposed
        // it, before dialogs are opened in it.
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    }

    // Qt Test calls this after a failed test too, so no window is left over for the next one.
    void cleanup() { window.reset(); }

    void measuresEveryDialogWithARow()
    {
        QTemporaryDir shots;
        QVERIFY(shots.isValid());
        // The variable names the folder the pictures go to. It is unset right after the audit and
        // before the first check that could leave the function, so it does not leak into later
        // tests.
        qputenv("BX_SELFTEST_SHOTS", shots.path().toLocal8Bit());
        DialogAuditTally tally;
        auditDialogs(window.get(), window.get(), tally, QStringLiteral("usual"));
        qunsetenv("BX_SELFTEST_SHOTS");

        // The dialog without a row and the one whose only row hangs outside
        // its content are not opened; the hidden row is not measured.
        QCOMPARE(tally.dialogCount, 4);
        QCOMPARE(tally.rowCount, 3);
        QCOMPARE(tally.scrolledCount, 1);
        QCOMPARE(tally.outside.size(), 2);
        QCOMPARE(tally.outside.at(0), QStringLiteral("usual:stray(not shown)"));
        // The two numbers depend on fonts and style, so the test checks only the form of the entry
        // and that the first number is larger than the second.
        const QRegularExpressionMatch below =
            QRegularExpression(QStringLiteral("^usual:tooTall\\((\\d+)>(\\d+)\\)$")).match(tally.outside.at(1));
        QVERIFY2(below.hasMatch(), qPrintable(tally.outside.at(1)));
        QVERIFY(below.captured(1).toInt() > below.captured(2).toInt());

        // entryList() sorts by name by default, so the order is fixed. "hiddenRow" has a picture
        // although its row is not measured, while "noRow" and "stray" have none.
        QCOMPARE(QDir(shots.path()).entryList(QDir::Files),
                 QStringList({ "usual-fits.png", "usual-hiddenRow.png", "usual-scrolls.png", "usual-tooTall.png" }));
        // Every dialog is closed again.
        for (QObject *dialog : window->findChildren<QObject *>()) {
            // inherits() compares class names, so it needs no header for QQuickDialog and also
            // matches types derived from it.
            if (dialog->inherits("QQuickDialog"))
                QVERIFY2(!dialog->property("visible").toBool(), qPrintable(dialog->objectName()));
        }
    }

    void passesAddUp()
    {
        // One tally serves both passes, and auditDialogs() adds to it instead of starting again: 4
        // + 4 = 8 dialogs. The label in front of each entry keeps the passes apart.
        DialogAuditTally tally;
        auditDialogs(window.get(), window.get(), tally, QStringLiteral("usual"));
        window->resize(400, 300);
        // The second argument is null here, and the pass still opens its four dialogs.
        auditDialogs(window.get(), nullptr, tally, QStringLiteral("smallest"));
        QCOMPARE(tally.dialogCount, 8);
        QCOMPARE(tally.outside.count(QStringLiteral("smallest:stray(not shown)")), 1);
        QVERIFY(tally.outside.filter(QStringLiteral("smallest:tooTall(")).size() == 1);
    }

    void nestedDialogKeepsItsOwnRow()
    {
        std::unique_ptr<QQuickWindow> nested(qobject_cast<QQuickWindow *>(
            BxQmlHarness::create(BxQmlHarness::engine(), nestedScene, "tst_dialogaudit_nested.qml")));
        QVERIFY(nested);
        nested->show();
        QVERIFY(QTest::qWaitForWindowExposed(nested.get()));
        DialogAuditTally tally;
        auditDialogs(nested.get(), nested.get(), tally, QStringLiteral("usual"));
        // The scene spells out one button row but two are counted, since BxConfirmDialog brings
        // its own. An empty "outside" list shows that the outer dialog is not blamed for the inner
        // one's row.
        QCOMPARE(tally.dialogCount, 2);
        QCOMPARE(tally.rowCount, 2);
        QCOMPARE(tally.outside, QStringList());
    }

    void deletedDialogsArePassedOver()
    {
        // A dialog that goes away while another one opens is passed over.
        QObject *fits = window->findChild<QObject *>(QStringLiteral("fits"));
        QObject *tooTall = window->findChild<QObject *>(QStringLiteral("tooTall"));
        QVERIFY(fits && tooTall);
        // Both ends are known only as QObject pointers, so the connection is made by signature
        // text. deleteLater() takes effect once the event loop runs, which happens during the
        // audit.
        connect(fits, SIGNAL(opened()), tooTall, SLOT(deleteLater()));
        DialogAuditTally tally;
        auditDialogs(window.get(), window.get(), tally, QStringLiteral("usual"));
        // One fewer than the usual four, and "tooTall" leaves no entry in "outside" either.
        QCOMPARE(tally.dialogCount, 3);
        QCOMPARE(tally.outside, QStringList({ "usual:stray(not shown)" }));
    }
};

QTEST_MAIN(tst_BxSelftestDialogAudit)
#include "tst_bxselftestdialogaudit.moc"
