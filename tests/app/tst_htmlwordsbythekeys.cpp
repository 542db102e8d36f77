// Words typed into an HTML file in the program's own window, as a user
// types them, and saved as HTML through the save dialog: the file is the file it was, its head,
// style sheet, classes and table borders included, with only those words
// added where they were typed.

#include <QtTest>

#include <QFile>
#include <QQuickWindow>
#include <QTemporaryDir>

#include "bxqmlharness.h"
#include "bxwindowtest.h"
#include "canvas/bxextendedcanvas.h"

using namespace BxQmlHarness;
using namespace BxWindowTesting;

namespace {

const QByteArray kPage = "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>Page</title>\n"
                         "<style>p.note { color: #336; } table { border-collapse: collapse; }</style></head>\n"
                         "<body>\n<p class=\"note\">Tea &amp; cakes.</p>\n"
                         "<table border=\"1\"><tr><td>Cell A</td><td>Cell B</td></tr></table>\n"
                         "<p>See <a href=\"https://example.org/\">the site</a>.</p>\n</body></html>\n";

} // namespace

class TestHtmlWordsByTheKeys : public WindowTest
{
    Q_OBJECT

private slots:
    void initTestCase() { useOwnHome(); }
    void cleanup() { closeWindow(); }
    void typedWordsKeepTheFilesMarkup();
};

void TestHtmlWordsByTheKeys::typedWordsKeepTheFilesMarkup()
{
    QTemporaryDir temp;
    const QString path = temp.filePath(QStringLiteral("page.html"));
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(kPage);
    }
    QVERIFY(open(path));
    QTest::keyClick(m_window, Qt::Key_Home, Qt::ControlModifier);
    for (const char ch : QByteArray("Hot "))
        QTest::keyClick(m_window, ch);
    QTest::keyClick(m_window, Qt::Key_End, Qt::ControlModifier);
    for (const char ch : QByteArray(" Yes"))
        QTest::keyClick(m_window, ch);
    settle(m_window);

    // An HTML file is saved through the dialog: under another name, in
    // its folder.
    QObject *vm = m_root->property("editorViewModel").value<QObject *>();
    QVERIFY(vm && vm->property("isModified").toBool());
    const QString savedPath = temp.filePath(QStringLiteral("saved.html"));
    saveAsThroughTheDialog(savedPath);
    if (QTest::currentTestFailed())
        return;

    QFile file(savedPath);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QByteArray expected = kPage;
    expected.replace("<p class=\"note\">Tea", "<p class=\"note\">Hot Tea");
    expected.replace("the site</a>.</p>", "the site</a>. Yes</p>");
    QCOMPARE(file.readAll(), expected);
}

QTEST_MAIN(TestHtmlWordsByTheKeys)
#include "tst_htmlwordsbythekeys.moc"
