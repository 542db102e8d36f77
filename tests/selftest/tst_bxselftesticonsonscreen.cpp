// The icon rendering audit on the program's own ribbon, selection mini
// toolbar and page menu: every tinted icon is found by its type and draws
// ink, in the dark and the light theme.

#include "selftest/bxselftesticonaudit.h"

#include "app/bxqmlharness.h"

#include <QQmlExpression>
#include <QTest>

#include <memory>

using namespace brixo::Pennix;

namespace {

// Shows a window with the ribbon, the selection toolbar and the page menu, grabs it as a picture
// and has auditIconRendering() look for icons without ink. Each theme row grabs twice: once for
// toolbar and ribbon, and again after the menu has opened. Every grab waits until the parts it
// audits have settled, because the audit reads pixels and item opacity at that moment. The icon
// counts are checked along with the findings, since an audit that met no icons would report
// nothing wrong.
const QByteArray scene = R"(
import QtQuick
import QtQuick.Controls
import brixo.Pennix
ApplicationWindow {
    width: 1280
    height: 400
    BxRibbon { objectName: "ribbonBar"; width: parent.width }
    // Stands for the canvas: a selection whose anchor raises the toolbar.
    Item {
        id: page
        y: 200
        width: 600
        height: 200
        property rect selectionToolbarAnchor: Qt.rect(100, 120, 80, 20)
    }
    BxFloatingToolbar { objectName: "selectionToolbar"; canvas: page }
    BxContextMenu { objectName: "editorContextMenu" }
}
)";

} // namespace

class tst_BxSelftestIconsOnScreen : public QObject
{
    Q_OBJECT

private slots:
    void everyIconDrawsInk_data()
    {
        QTest::addColumn<QString>("theme");
        QTest::newRow("dark") << QStringLiteral("dark");
        QTest::newRow("light") << QStringLiteral("light");
    }

    void everyIconDrawsInk()
    {
        QFETCH(QString, theme);
        // The cast gives null when the scene fails to load or its root is no window, and the check
        // below stops the test.
        std::unique_ptr<QQuickWindow> window(qobject_cast<QQuickWindow *>(
            BxQmlHarness::create(BxQmlHarness::engine(), scene, "tst_iconsonscreen.qml")));
        QVERIFY(window);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        // Evaluated in the window's own context, where the scene's imports make BxColors known.
        QQmlExpression(QQmlEngine::contextForObject(window.get()), nullptr,
                       QStringLiteral("BxColors.setTheme(\"%1\")").arg(theme))
            .evaluate();
        QQuickItem *toolbar = window->findChild<QQuickItem *>(QStringLiteral("selectionToolbar"));
        QQuickItem *ribbon = window->findChild<QQuickItem *>(QStringLiteral("ribbonBar"));
        QVERIFY(toolbar && ribbon);
        // The audit leaves out icons below half opacity and a faded one loses contrast, so the
        // grab waits for the toolbar to be fully opaque.
        QTRY_COMPARE(toolbar->opacity(), 1.0);

        const QImage picture = window->grabWindow().convertToFormat(QImage::Format_ARGB32);
        int miniIcons = 0;
        int ribbonIcons = 0;
        // -1 means that no icon has been measured. Both audits below share the variable, so it
        // ends as the least ink over toolbar and ribbon together.
        int leastInk = -1;
        QStringList findings = auditIconRendering(window.get(), picture, toolbar, miniIcons, leastInk);
        findings += auditIconRendering(window.get(), picture, ribbon, ribbonIcons, leastInk);
        QCOMPARE(miniIcons, 7);
        QVERIFY2(ribbonIcons >= 20, qPrintable(QString::number(ribbonIcons)));
        QVERIFY2(findings.isEmpty(), qPrintable(findings.join(QLatin1Char(' '))));
        // Five ink pixels still count as blank and six do not; the check also fails if the value
        // stayed -1.
        QVERIFY(leastInk > 5);

        // The page's right-click menu: the clipboard, format and comment rows
        // carry an icon each, drawn at a size that reads; with nothing
        // selected, cut and copy are dimmed and the audit passes them over.
        QObject *menu = window->findChild<QObject *>(QStringLiteral("editorContextMenu"));
        QVERIFY(menu);
        menu->setProperty("x", 700);
        menu->setProperty("y", 10);
        QMetaObject::invokeMethod(menu, "open");
        // Opening takes turns of the event loop, so the state is polled instead of read once.
        QTRY_VERIFY(menu->property("opened").toBool());
        auto *list = qobject_cast<QQuickItem *>(menu->property("contentItem").value<QObject *>());
        QVERIFY(list);
        QTRY_VERIFY(list->height() > 200);
        QTest::qWait(300); // the menu's opening transition
        // The first picture was taken before the menu opened, so a new one is needed.
        const QImage withMenu = window->grabWindow().convertToFormat(QImage::Format_ARGB32);
        int menuIcons = 0;
        // Starts afresh, so that the last check speaks of the menu's icons alone.
        leastInk = -1;
        const QStringList menuFindings = auditIconRendering(window.get(), withMenu, list, menuIcons, leastInk);
        QCOMPARE(menuIcons, 4);
        QVERIFY2(menuFindings.isEmpty(), qPrintable(menuFindings.join(QLatin1Char(' '))));
        QVERIFY(leastInk > 5);
        QMetaObject::invokeMethod(menu, "close");
        QTRY_VERIFY(!menu->property("opened").toBool());
        // The row may have switched to the light theme; this puts the dark one back before the
        // test ends.
        QQmlExpression(QQmlEngine::contextForObject(window.get()), nullptr, QStringLiteral("BxColors.setTheme(\"dark\")"))
            .evaluate();
    }
};

QTEST_MAIN(tst_BxSelftestIconsOnScreen)
#include "tst_bxselftesticonsonscreen.moc"
