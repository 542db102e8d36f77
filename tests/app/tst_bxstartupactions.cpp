/*
 * Checks the save, export and unsaved-tab helpers that run against a root QObject, without the
 * real editor. The tests plant a FakeViewModel in the root's "editorViewModel" property, call
 * saveAsAction or exportPdfAction, and compare the returned exit code and report line. What the
 * fake writes to disk and what it signals vary separately, so the tests pin down which of the two
 * decides the result. The guard test instead builds small QML roots and asks rootHasUnsavedTab
 * about them.
 */
#include "app/bxstartupactions.h"

#include <QFile>
#include <QFileInfo>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QTemporaryDir>
#include <QUrl>
#include <QtTest>

using namespace brixo::Pennix;

// Stands in for the editor view model: saves or fails as told.
class FakeViewModel : public QObject
{
    Q_OBJECT
public:
    // The first half of a name tells what happens to the file, the second whether a signal
    // follows. FailSilently matches no branch in act(), so it leaves neither file nor signal.
    enum Mode { WriteAndReport, FailAndReport, WriteEmptyAndReport, WriteSilently, FailSilently };
    Mode mode = WriteAndReport;
    // Lets a test prove that the action reached the view model exactly once, with no retry after a
    // failure.
    int calls = 0;

    // Q_INVOKABLE makes the method callable by name through the meta-object, so a caller holding a
    // plain QObject pointer can reach it.
    Q_INVOKABLE void saveDocumentAs(const QUrl &url) { act(url, false); }
    Q_INVOKABLE void exportPdf(const QUrl &url) { act(url, true); }

Q_SIGNALS:
    void saveSucceeded(const QString &path);
    void saveFailed(const QString &path, const QString &reason);
    void exportFinished(const QString &path);
    void exportFailed(const QString &path, const QString &reason);

private:
    // Signals are emitted before this returns, so a listener must be connected before the call to
    // hear them.
    void act(const QUrl &url, bool pdf)
    {
        ++calls;
        const QString path = url.toLocalFile();
        if (mode == WriteAndReport || mode == WriteEmptyAndReport || mode == WriteSilently) {
            // The file object's scope ends before any signal is emitted, so its bytes are flushed
            // and closed by the time a listener looks at the path.
            QFile file(path);
            // Opening with Truncate already creates a file of zero bytes, which is all that
            // WriteEmptyAndReport needs; the other write modes go on to add 20 bytes.
            if (file.open(QIODevice::WriteOnly | QIODevice::Truncate) && mode != WriteEmptyAndReport)
                file.write("fresh document bytes");
        }
        if (mode == WriteAndReport || mode == WriteEmptyAndReport) {
            if (pdf)
                Q_EMIT exportFinished(path);
            else
                Q_EMIT saveSucceeded(path);
        } else if (mode == FailAndReport) {
            if (pdf)
                Q_EMIT exportFailed(path, QStringLiteral("disk full"));
            else
                Q_EMIT saveFailed(path, QStringLiteral("disk full"));
        }
    }
};

// Qt Test runs each private slot as a test and calls the slot of the same name ending in _data
// first to get its rows.
class TestBxStartupActions : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void noDocument_data();
    void noDocument();
    void outcome_data();
    void outcome();
    void staleTargetIsNotReportedAsWritten_data();
    void staleTargetIsNotReportedAsWritten();
    void unsavedTabGuard_data();
    void unsavedTabGuard();
};

void TestBxStartupActions::noDocument_data()
{
    QTest::addColumn<bool>("pdf");
    QTest::addColumn<bool>("withRoot");
    QTest::addColumn<QString>("line");
    QTest::newRow("save-as, null view model") << false << true << "SAVEAS: FAILED no document";
    QTest::newRow("export, null view model") << true << true << "EXPORT: FAILED no document";
    QTest::newRow("save-as, no root") << false << false << "SAVEAS: FAILED no document";
}

void TestBxStartupActions::noDocument()
{
    QFETCH(bool, pdf);
    QFETCH(bool, withRoot);
    QFETCH(QString, line);
    QObject root;
    // The property exists but holds a null pointer, which is a different case from having no root
    // at all; both must give exit code 5.
    root.setProperty("editorViewModel", QVariant::fromValue<QObject *>(nullptr));
    QObject *target = withRoot ? &root : nullptr;
    const BxActionResult result = pdf ? exportPdfAction(target, QStringLiteral("/tmp/x.pdf"))
                                      : saveAsAction(target, QStringLiteral("/tmp/x.hwpx"));
    QCOMPARE(result.exitCode, 5);
    QCOMPARE(result.line, line);
}

void TestBxStartupActions::outcome_data()
{
    QTest::addColumn<bool>("pdf");
    // The mode travels as an int, a type QFETCH can read without registering the enum, and is cast
    // back in the test.
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("word");
    QTest::addColumn<qint64>("bytes");
    QTest::newRow("save written") << false << int(FakeViewModel::WriteAndReport) << 0 << "wrote" << qint64(20);
    QTest::newRow("export written") << true << int(FakeViewModel::WriteAndReport) << 0 << "wrote" << qint64(20);
    // A file with content counts as success even when no signal arrives.
    QTest::newRow("written without signals") << false << int(FakeViewModel::WriteSilently) << 0 << "wrote" << qint64(20);
    QTest::newRow("save failed") << false << int(FakeViewModel::FailAndReport) << 5 << "FAILED" << qint64(0);
    QTest::newRow("export failed") << true << int(FakeViewModel::FailAndReport) << 5 << "FAILED" << qint64(0);
    // The reverse case: success is signalled, yet a file of 0 bytes must still give exit code 5.
    QTest::newRow("empty file") << false << int(FakeViewModel::WriteEmptyAndReport) << 5 << "FAILED" << qint64(0);
    QTest::newRow("nothing written") << true << int(FakeViewModel::FailSilently) << 5 << "FAILED" << qint64(0);
}

void TestBxStartupActions::outcome()
{
    QFETCH(bool, pdf);
    QFETCH(int, mode);
    QFETCH(int, exitCode);
    QFETCH(QString, word);
    QFETCH(qint64, bytes);

    QTemporaryDir dir;
    const QString target = dir.filePath(pdf ? QStringLiteral("out.pdf") : QStringLiteral("out.hwpx"));
    FakeViewModel viewModel;
    viewModel.mode = FakeViewModel::Mode(mode);
    QObject root;
    root.setProperty("editorViewModel", QVariant::fromValue<QObject *>(&viewModel));

    const BxActionResult result = pdf ? exportPdfAction(&root, target) : saveAsAction(&root, target);
    QCOMPARE(viewModel.calls, 1);
    QCOMPARE(result.exitCode, exitCode);
    // A successful save reads "SAVEAS: wrote <path> (20 bytes)". The failure rows expect the same
    // layout with FAILED and 0 bytes.
    QCOMPARE(result.line, QStringLiteral("%1 %2 %3 (%4 bytes)")
                              .arg(pdf ? QStringLiteral("EXPORT:") : QStringLiteral("SAVEAS:"), word, target)
                              .arg(bytes));
}

void TestBxStartupActions::staleTargetIsNotReportedAsWritten_data()
{
    QTest::addColumn<bool>("pdf");
    QTest::addColumn<int>("mode");
    QTest::newRow("save reports failure") << false << int(FakeViewModel::FailAndReport);
    QTest::newRow("export reports failure") << true << int(FakeViewModel::FailAndReport);
    QTest::newRow("save fails silently") << false << int(FakeViewModel::FailSilently);
}

void TestBxStartupActions::staleTargetIsNotReportedAsWritten()
{
    QFETCH(bool, pdf);
    QFETCH(int, mode);

    QTemporaryDir dir;
    const QString target = dir.filePath(pdf ? QStringLiteral("old.pdf") : QStringLiteral("old.docx"));
    {
        // The inner scope closes the file, so its 34 bytes are on disk before the action starts.
        QFile stale(target);
        QVERIFY(stale.open(QIODevice::WriteOnly));
        stale.write("an earlier run left this file here");
    }
    FakeViewModel viewModel;
    viewModel.mode = FakeViewModel::Mode(mode);
    QObject root;
    root.setProperty("editorViewModel", QVariant::fromValue<QObject *>(&viewModel));

    // Neither mode used here touches the file, so the old 34 bytes are still there afterwards. The
    // result must be a failure with 0 bytes, which a bare check for a non-empty file would get
    // wrong.
    const BxActionResult result = pdf ? exportPdfAction(&root, target) : saveAsAction(&root, target);
    QCOMPARE(result.exitCode, 5);
    QVERIFY2(result.line.contains(QStringLiteral(" FAILED ")), qPrintable(result.line));
    QVERIFY(result.line.endsWith(QStringLiteral("(0 bytes)")));
    QVERIFY(QFile::exists(target)); // the user's file is left alone
}

void TestBxStartupActions::unsavedTabGuard_data()
{
    QTest::addColumn<QByteArray>("qml");
    QTest::addColumn<bool>("cancel");
    QTest::newRow("unsaved tab") << QByteArray("import QtQml\nQtObject { function _firstUnsavedTabIndex() { return 2 } }")
                                 << true;
    // Index 0 is a valid tab, so the guard has to treat it as unsaved; -1 is the value that means
    // none.
    QTest::newRow("first tab unsaved") << QByteArray("import QtQml\nQtObject { function _firstUnsavedTabIndex() { return 0 } }")
                                       << true;
    QTest::newRow("all saved") << QByteArray("import QtQml\nQtObject { function _firstUnsavedTabIndex() { return -1 } }")
                               << false;
    QTest::newRow("no function") << QByteArray("import QtQml\nQtObject { }") << false;
}

void TestBxStartupActions::unsavedTabGuard()
{
    QFETCH(QByteArray, qml);
    QFETCH(bool, cancel);
    QQmlEngine engine;
    QQmlComponent component(&engine);
    component.setData(qml, QUrl(QStringLiteral("qrc:/guard.qml")));
    QScopedPointer<QObject> root(component.create());
    // create() returns null when the QML does not compile, and the error string then explains why.
    QVERIFY2(root, qPrintable(component.errorString()));
    // The expected warning must be registered before the call. Qt Test fails the row if the
    // message never appears, so this also checks that the warning is given.
    if (!qml.contains("_firstUnsavedTabIndex"))
        QTest::ignoreMessage(QtWarningMsg, "hasUnsavedTab: Main.qml has no _firstUnsavedTabIndex()");
    QCOMPARE(rootHasUnsavedTab(root.data()), cancel);
    QVERIFY(!rootHasUnsavedTab(nullptr));
}

// A core application without a GUI is enough, since the QML used here imports just QtQml and opens
// no window.
QTEST_GUILESS_MAIN(TestBxStartupActions)
#include "tst_bxstartupactions.moc"
