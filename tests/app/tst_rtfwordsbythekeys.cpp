// Words of an RTF paragraph changed with the keys in the program's own
// window, as a user does: typed into its middle, deleted with Backspace or
// Delete, or a selection typed over. Saved as RTF, the file is the
// file it was with only those words changed: the paragraph's controls,
// braces and groups stay as the file wrote them.

#include <QtTest>

#include <QFile>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "bxqmlharness.h"
#include "bxwindowtest.h"
#include "canvas/bxextendedcanvas.h"

using namespace BxQmlHarness;
using namespace BxWindowTesting;

namespace {

const QString kHead = QStringLiteral("{\\rtf1\\ansi\\ansicpg1252\\uc1\\deff0{\\fonttbl{\\f0 \\fswiss Helvetica;}}\n"
                                     "{\\pard \\ql \\f0 \\sa180 \\li0 \\fi0 Before.\\par}\n");
const QString kTail = QStringLiteral("\n{\\pard \\ql \\f0 \\sa180 \\li0 \\fi0 After.\\par}\n}\n");

// The text without its information group, which a save dates.
QString withoutInfo(QString text)
{
    static const QRegularExpression info(QStringLiteral("\\{\\\\info\\{[^{}]*\\}\\}"));
    return text.remove(info);
}

} // namespace

class TestRtfWordsByTheKeys : public WindowTest
{
    Q_OBJECT

private slots:
    void initTestCase() { useOwnHome(); }
    void cleanup() { closeWindow(); }
    void changedWordsLeaveTheRestAsWritten_data();
    void changedWordsLeaveTheRestAsWritten();
};

void TestRtfWordsByTheKeys::changedWordsLeaveTheRestAsWritten_data()
{
    QTest::addColumn<QString>("paragraph"); // the file's second paragraph
    QTest::addColumn<int>("at");            // the caret's place in its words, moved there with Right
    QTest::addColumn<int>("selected");      // characters then selected with Shift+Right
    QTest::addColumn<int>("backspaces");
    QTest::addColumn<int>("deletes");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("saved"); // the paragraph as the save writes it
    const QString pandoc = QStringLiteral("{\\pard \\ql \\f0 \\sa180 \\li0 \\fi0 Words of the file.\\par}");
    QTest::newRow("typed in the middle") << pandoc << 13 << 0 << 0 << 0 << QStringLiteral("whole ")
                                         << QStringLiteral("{\\pard \\ql \\f0 \\sa180 \\li0 \\fi0 Words of the whole file.\\par}");
    QTest::newRow("Backspace in the middle") << pandoc << 9 << 0 << 3 << 0 << QString()
                                             << QStringLiteral("{\\pard \\ql \\f0 \\sa180 \\li0 \\fi0 Words the file.\\par}");
    // As Word writes words: groups of one look, each with its revision
    // number (\insrsid), which the model does not hold.
    const QString word = QStringLiteral(
        "\\pard\\plain \\ltrpar\\ql \\rtlch\\fcs1 \\af0 \\ltrch\\fcs0 \\f0\\insrsid1 {\\rtlch\\fcs1 \\af0 \\ltrch\\fcs0 "
        "\\insrsid2 Words of }{\\rtlch\\fcs1 \\af0 \\ltrch\\fcs0 \\insrsid3 the file.}\\par ");
    QTest::newRow("Backspace across groups of one look")
        << word << 11 << 0 << 4 << 0 << QString()
        << QStringLiteral("\\pard\\plain \\ltrpar\\ql \\rtlch\\fcs1 \\af0 \\ltrch\\fcs0 \\f0\\insrsid1 {\\rtlch\\fcs1 \\af0 "
                          "\\ltrch\\fcs0 \\insrsid2 Words o}{\\rtlch\\fcs1 \\af0 \\ltrch\\fcs0 \\insrsid3 e file.}\\par ");
    // RTF 1.9.1: \'e9 is a byte of the 1252 code page (é); \uN a signed
    // 16-bit character with its \uc1 replacement.
    QTest::newRow("a byte typed over") << QStringLiteral("{\\pard \\f0 Caf\\'e9 cr\\'e8me.\\par}") << 3 << 1 << 0 << 0
                                       << QStringLiteral("e") << QStringLiteral("{\\pard \\f0 Cafe cr\\'e8me.\\par}");
    QTest::newRow("Delete before a Unicode character")
        << QStringLiteral("{\\pard \\f0 \\u-10916?\\u-20992? words.\\par}") << 0 << 0 << 0 << 1 << QString()
        << QStringLiteral("{\\pard \\f0 \\u-20992? words.\\par}");
}

void TestRtfWordsByTheKeys::changedWordsLeaveTheRestAsWritten()
{
    QFETCH(QString, paragraph);
    QFETCH(int, at);
    QFETCH(int, selected);
    QFETCH(int, backspaces);
    QFETCH(int, deletes);
    QFETCH(QString, typed);
    QFETCH(QString, saved);
    QTemporaryDir temp;
    const QString path = temp.filePath(QStringLiteral("words.rtf"));
    const QString source = kHead + paragraph + kTail;
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(source.toLatin1());
    }
    QVERIFY(open(path));
    // To the second paragraph's start, then along its words.
    QTest::keyClick(m_window, Qt::Key_Home, Qt::ControlModifier);
    QTest::keyClick(m_window, Qt::Key_Down);
    QTest::keyClick(m_window, Qt::Key_Home);
    for (int i = 0; i < at; ++i)
        QTest::keyClick(m_window, Qt::Key_Right);
    for (int i = 0; i < selected; ++i)
        QTest::keyClick(m_window, Qt::Key_Right, Qt::ShiftModifier);
    for (int i = 0; i < backspaces; ++i)
        QTest::keyClick(m_window, Qt::Key_Backspace);
    for (int i = 0; i < deletes; ++i)
        QTest::keyClick(m_window, Qt::Key_Delete);
    for (const QChar ch : typed)
        QTest::keyClick(m_window, ch.toLatin1());
    settle(m_window);

    // Saved as RTF under another name, through the real dialog.
    QObject *vm = m_root->property("editorViewModel").value<QObject *>();
    QVERIFY(vm && vm->property("isModified").toBool());
    QObject *browser = find(m_root.data(), QStringLiteral("documentBrowser"));
    QVERIFY(browser);
    browser->setProperty("suppressFileDialogs", false);
    QTest::keyClick(m_window, Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
    QObject *dialog = find(browser, QStringLiteral("saveDialog"));
    QVERIFY(dialog);
    QTRY_VERIFY(dialog->property("visible").toBool());
    QObject *nameField = find(dialog, QStringLiteral("fileDialogNameField"));
    QVERIFY(nameField);
    QTRY_VERIFY(nameField->property("activeFocus").toBool());
    const QString savedPath = temp.filePath(QStringLiteral("saved.rtf"));
    QTest::keyClick(m_window, Qt::Key_A, Qt::ControlModifier);
    for (const QChar ch : savedPath)
        QTest::keyClick(m_window, ch.toLatin1());
    QTest::keyClick(m_window, Qt::Key_Return);
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(savedPath).size() > 0 && !vm->property("isModified").toBool(), 20000);
    QFile file(savedPath);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromLatin1(file.readAll());
    // The file as it was, but for the changed words (and the date).
    QCOMPARE(withoutInfo(text), kHead + saved + kTail);
}

QTEST_MAIN(TestRtfWordsByTheKeys)
#include "tst_rtfwordsbythekeys.moc"
