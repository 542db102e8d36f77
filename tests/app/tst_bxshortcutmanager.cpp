/*
 * Checks BxShortcutManager from the outside: its list of actions, the keys it gives them in three
 * presets, its labels in Korean and English, and how it handles key events for a window. The tests
 * build their own managers, so a preset set in one does not reach another. Preset names pass
 * through one normalising step that the tests approach from two sides, keymapFor() and
 * setPreset(). Key events are handed straight to eventFilter(), whose return value tells whether
 * the manager took the key.
 */
#include <QtTest>

#include <QKeyEvent>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTranslator>

#include "app/common/bxshortcutmanager.h"

using brixo::Ui::BxShortcutManager;

class TestBxShortcutManager : public QObject
{
    Q_OBJECT

private slots:
    void actionTable();
    void keymaps_data();
    void keymaps();
    void noKeyTextTwiceInAPreset();
    void presetSwitch();
    void labels();
    void installOnAndFilter();
    void bindingsFollowThePreset();
};

void TestBxShortcutManager::actionTable()
{
    BxShortcutManager manager;
    QStringList ids = manager.actionIds();
    // Count and positions pin the order as well as the content: "file.new" is at 0, "edit.undo" at
    // 7, "view.fullscreen" at 49 and "tool.help" at 53. An action added or moved means changing
    // these numbers, and the 54 in keymaps().
    QCOMPARE(ids.size(), 54);
    QCOMPARE(ids.first(), QStringLiteral("file.new"));
    QCOMPARE(ids.last(), QStringLiteral("tool.help"));
    QCOMPARE(ids.indexOf(QStringLiteral("edit.undo")), 7);
    QCOMPARE(ids.indexOf(QStringLiteral("view.fullscreen")), 49);
    QCOMPARE(ids.removeDuplicates(), 0);
    QCOMPARE(manager.presetIds(), (QStringList { "brixo", "hancom", "ms" }));
    QCOMPARE(manager.preset(), QStringLiteral("brixo"));
}

void TestBxShortcutManager::keymaps_data()
{
    QTest::addColumn<QString>("preset");
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("keys");

    QTest::newRow("brixo save as") << "brixo" << "file.saveAs" << "Ctrl+Shift+S";
    QTest::newRow("hancom save as") << "hancom" << "file.saveAs" << "Alt+V";
    QTest::newRow("ms save as") << "ms" << "file.saveAs" << "F12";
    // An empty text stands for an action without a key in that preset. The action must still be in
    // the map, which is why keymaps() checks contains() before it compares.
    QTest::newRow("ms page setup empty") << "ms" << "view.pageSetup" << "";
    QTest::newRow("hancom footnote chord") << "hancom" << "insert.footnote" << "Ctrl+N,N";
    QTest::newRow("hancom go to empty") << "hancom" << "navigate.goTo" << "";
    QTest::newRow("brixo page back empty") << "brixo" << "navigate.pageBack" << "";
    QTest::newRow("brixo settings") << "brixo" << "tool.settings" << "Ctrl+,";
    QTest::newRow("ms spell check") << "ms" << "review.spellCheck" << "F7";
    QTest::newRow("unknown preset is brixo") << "wordstar" << "tool.palette" << "Ctrl+K";
    // Blanks around the name and its case do not count, so "  MS " gives the "ms" keys and not the
    // "brixo" fallback of the row above.
    QTest::newRow("normalised name") << "  MS " << "tool.palette" << "Ctrl+Shift+K";
}

void TestBxShortcutManager::keymaps()
{
    QFETCH(QString, preset);
    QFETCH(QString, action);
    BxShortcutManager manager;
    const QVariantMap map = manager.keymapFor(preset);
    QCOMPARE(map.size(), 54);
    QVERIFY(map.contains(action));
    // QTEST reads the expected value from the "keys" column itself, so that column has no QFETCH.
    QTEST(map.value(action).toString(), "keys");
}

void TestBxShortcutManager::noKeyTextTwiceInAPreset()
{
    BxShortcutManager manager;
    for (const QString &preset : manager.presetIds()) {
        QSet<QString> seen;
        const QVariantMap map = manager.keymapFor(preset);
        for (auto it = map.cbegin(); it != map.cend(); ++it) {
            const QString keys = it.value().toString();
            // Several actions may lack a key in one preset, so empty texts are left out of the
            // duplicate check.
            if (keys.isEmpty())
                continue;
            QVERIFY2(!seen.contains(keys), qPrintable(preset + QLatin1Char(' ') + keys));
            seen.insert(keys);
            // Every key text is a valid portable key sequence.
            QVERIFY2(!QKeySequence::fromString(keys, QKeySequence::PortableText).isEmpty(), qPrintable(keys));
        }
    }
    QCOMPARE(manager.keymapFor(QStringLiteral("nonsense")), manager.keymapFor(QStringLiteral("brixo")));
}

void TestBxShortcutManager::presetSwitch()
{
    BxShortcutManager manager;
    QSignalSpy changed(&manager, &BxShortcutManager::presetChanged);
    manager.setPreset(QStringLiteral("  HANCOM "));
    QCOMPARE(manager.preset(), QStringLiteral("hancom"));
    QCOMPARE(changed.count(), 1);
    QCOMPARE(manager.keymap().value(QStringLiteral("file.new")).toString(), QStringLiteral("Alt+N"));
    QCOMPARE(manager.property("keymap").toMap(), manager.keymapFor(QStringLiteral("hancom")));
    // "  HANCOM " was already stored as "hancom", so this is no change and the count stays at 1.
    manager.setPreset(QStringLiteral("hancom"));
    QCOMPARE(changed.count(), 1);
    // A null name falls back to "brixo", which is a change from "hancom" and raises the count to
    // 2. The unknown name after it also resolves to "brixo", now the current preset, so nothing is
    // signalled.
    manager.setPreset(QString());
    QCOMPARE(manager.preset(), QStringLiteral("brixo"));
    QCOMPARE(changed.count(), 2);
    manager.setPreset(QStringLiteral("not-a-preset"));
    QCOMPARE(changed.count(), 2);
}

void TestBxShortcutManager::labels()
{
    BxShortcutManager manager;
    QCOMPARE(manager.actionLabel(QStringLiteral("file.saveAs")), QStringLiteral("다른 이름으로 저장"));
    // Action ids are matched with their case, unlike preset names. An unknown id gives an empty
    // label.
    QCOMPARE(manager.actionLabel(QStringLiteral("File.saveAs")), QString());
    QCOMPARE(manager.actionLabel(QStringLiteral("tool.help")), QStringLiteral("프로그램 정보"));

    // The program's own English translation, as `--lang en` installs it.
    QTranslator english;
    QVERIFY(english.load(QStringLiteral(":/translations/brixo_Pennix_en.qm")));
    QCoreApplication::installTranslator(&english);
    QCOMPARE(manager.actionLabel(QStringLiteral("file.saveAs")), QStringLiteral("Save As"));
    QCOMPARE(manager.actionLabel(QStringLiteral("tool.help")), QStringLiteral("About"));
    // Every label has its English text: none keeps a Hangul syllable.
    static const QRegularExpression hangul(QStringLiteral("[\\x{AC00}-\\x{D7A3}]"));
    for (const QString &id : manager.actionIds()) {
        const QString label = manager.actionLabel(id);
        QVERIFY2(!label.isEmpty() && !label.contains(hangul), qPrintable(id + QLatin1String(": ") + label));
    }
    // The translator has to go before it leaves scope. The Korean label then comes back from the
    // same manager, which shows that labels are translated at the time of the call and not stored.
    QCoreApplication::removeTranslator(&english);
    QCOMPARE(manager.actionLabel(QStringLiteral("file.saveAs")), QStringLiteral("다른 이름으로 저장"));
}

void TestBxShortcutManager::installOnAndFilter()
{
    BxShortcutManager manager;
    QObject notAWindow;
    // Objects that are not windows, and null, have to be accepted without a crash.
    manager.installOn(&notAWindow);
    manager.installOn(nullptr);

    QQuickWindow first;
    QQuickWindow second;
    manager.installOn(&first);
    manager.installOn(&second);

    QKeyEvent press(QEvent::KeyPress, Qt::Key_S, Qt::ControlModifier);
    // No binding was added, so the filter must return false and let the window have the key. The
    // shortcut text of an action without a binding is empty too.
    QVERIFY(!manager.eventFilter(&second, &press));
    QCOMPARE(manager.shortcutText(QStringLiteral("file.save")), QString());
}

void TestBxShortcutManager::bindingsFollowThePreset()
{
    BxShortcutManager manager;
    int saves = 0;
    // The first sequence works under "hancom" and the second under "brixo", the preset a new
    // manager starts with.
    manager.addBinding(QStringLiteral("file.saveAs"), QKeySequence(QStringLiteral("Alt+V")),
                       QKeySequence(QStringLiteral("Ctrl+Shift+S")), [&saves] { ++saves; });
    QQuickWindow window;
    manager.installOn(&window);

    QKeyEvent ctrlShiftS(QEvent::KeyPress, Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
    QKeyEvent altV(QEvent::KeyPress, Qt::Key_V, Qt::AltModifier);
    QKeyEvent controlAlone(QEvent::KeyPress, Qt::Key_Control, Qt::ControlModifier);
    QVERIFY(manager.eventFilter(&window, &ctrlShiftS));
    QVERIFY(!manager.eventFilter(&window, &altV));
    QVERIFY(!manager.eventFilter(&window, &controlAlone));
    // Only Ctrl+Shift+S ran the callback; Alt+V and the bare Control press were passed on.
    QCOMPARE(saves, 1);

    manager.setPreset(QStringLiteral("hancom"));
    // The binding made before the switch now answers to its other key, with no second addBinding()
    // or installOn().
    QVERIFY(!manager.eventFilter(&window, &ctrlShiftS));
    QVERIFY(manager.eventFilter(&window, &altV));
    QCOMPARE(saves, 2);
    QVERIFY(!manager.shortcutText(QStringLiteral("file.saveAs")).isEmpty());
}

QTEST_MAIN(TestBxShortcutManager)
#include "tst_bxshortcutmanager.moc"
