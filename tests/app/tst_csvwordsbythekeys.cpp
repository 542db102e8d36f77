// A word typed into a cell of a CSV file in the program's own window, as a
// user types it, and saved with Ctrl+S: the file is the file it was, its
// line ends, quotes, separator and code page included, with only that word
// added to the field it was typed into.

#include <QtTest>

#include <QFile>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>

#include "bxqmlharness.h"
#include "bxwindowtest.h"

using namespace BxQmlHarness;
using namespace BxWindowTesting;

class TestCsvWordsByTheKeys : public WindowTest
{
    Q_OBJECT

private slots:
    void initTestCase() { useOwnHome(); }
    void cleanup() { closeWindow(); }
    void typedWordKeepsTheFilesBytes_data();
    void typedWordKeepsTheFilesBytes();
};

void TestCsvWordsByTheKeys::typedWordKeepsTheFilesBytes_data()
{
    QTest::addColumn<QByteArray>("source");
    QTest::addColumn<QByteArray>("saved"); // with "ro" typed at the end of row 1, column 1

    QTest::newRow("UTF-8, LF, quotes, no final line end")
        << QByteArray("name,city,note\n\"Kim\",Seoul,\"a, b\"\nLee,Busan,x")
        << QByteArray("name,city,note\n\"Kim\",Seoulro,\"a, b\"\nLee,Busan,x");
    // 이름;도시 CR LF 김;서울 CR LF in CP949.
    QTest::newRow("CP949, semicolons, CR LF")
        << QByteArray::fromHex("c0ccb8a73bb5b5bdc30d0ab1e83bbcadbfef0d0a")
        << QByteArray::fromHex("c0ccb8a73bb5b5bdc30d0ab1e83bbcadbfef726f0d0a");
}

// A click into the cell, End, "ro" key by key, Ctrl+S.
void TestCsvWordsByTheKeys::typedWordKeepsTheFilesBytes()
{
    QFETCH(QByteArray, source);
    QFETCH(QByteArray, saved);
    QTemporaryDir temp;
    const QString path = temp.filePath(QStringLiteral("sheet.csv"));
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(source);
    }
    QVERIFY(open(path));
    QTextDocument *text = m_canvas->textDocument();
    QTextTable *table = firstTable(text);
    QVERIFY(table);
    const QTextBlock cell = table->cellAt(1, 1).firstCursorPosition().block();
    QVERIFY(cell.isValid());
    const QRectF box = rangeRect(m_canvas, cell.position(), cell.position() + 1);
    QTest::mouseClick(m_window, Qt::LeftButton, Qt::NoModifier, windowPointOf(m_canvas, box.center()).toPoint());
    QVERIFY(m_canvas->property("isInTable").toBool());
    QCOMPARE(m_canvas->property("activeTableRow").toInt(), 1);
    QCOMPARE(m_canvas->property("activeTableCol").toInt(), 1);
    QTest::keyClick(m_window, Qt::Key_End);
    for (const char ch : QByteArray("ro"))
        QTest::keyClick(m_window, ch);
    settle(m_window);

    QObject *vm = m_root->property("editorViewModel").value<QObject *>();
    QVERIFY(vm && vm->property("isModified").toBool());
    QTest::keyClick(m_window, Qt::Key_S, Qt::ControlModifier);
    QVERIFY(QTest::qWaitFor([vm] { return !vm->property("isModified").toBool(); }, 20000));

    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), saved);
}

QTEST_MAIN(TestCsvWordsByTheKeys)
#include "tst_csvwordsbythekeys.moc"
