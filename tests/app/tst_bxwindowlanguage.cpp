/*
 * Builds a small HWPX document in a temporary directory, opens it in the main window and checks
 * the interface texts as the language changes. Both tests take the same path: write the document,
 * open and show the window on it, then reach the view model through that window to switch
 * languages. One test compares the status bar label in Korean, English and Korean again; the other
 * switches to English and requires an audit of the window to record nothing. The view model exists
 * only while a window is held, so a language can be set only after opening.
 */
#include <QtTest>

#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>

#include "doc/bxdocument.h"
#include "doc/bxparagraph.h"
#include "doc/bxrun.h"
#include "formats/hwpx/bxhwpxwriter.h"
#include "selftest/bxenglishaudit.h"
#include "ui/bxeditorviewmodel.h"

#include "bxqmlharness.h"

using namespace BxQmlHarness;

// The real main window with an HWPX document open whose DOCX form only
// approximates it (a character width and a distributed paragraph): the
// status bar's compatibility indicator and every other interface text follow
// the interface language.
class TestBxWindowLanguage : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void compatibilityIndicatorFollowsTheLanguage();
    void englishAuditWithTheDocumentOpen();

private:
    QString approximatedHwpx();
    QQuickWindow *openShown(const QString &path);
    brixo::Ui::BxEditorViewModel *viewModel() const;
    void setLanguage(const QString &code);

    // Declared before the window, so it is destroyed after it and the open document's directory
    // outlasts the window.
    QTemporaryDir m_home;
    QScopedPointer<QObject> m_window;
};

// The environment is set before the first window is created, because Qt Quick Controls picks its
// style once, when it is first loaded.
void TestBxWindowLanguage::initTestCase()
{
    QVERIFY(m_home.isValid());
    BxQmlHarness::useSettingsIn(m_home.filePath(QStringLiteral("config")), QStringLiteral("brixo Pennix"));
    qputenv("XDG_CACHE_HOME", m_home.filePath(QStringLiteral("cache")).toLocal8Bit());
    qputenv("XDG_DATA_HOME", m_home.filePath(QStringLiteral("data")).toLocal8Bit());
    qputenv("QT_QUICK_CONTROLS_STYLE", "Material");
}

void TestBxWindowLanguage::cleanup()
{
    // A test that failed before its window loaded has no view model, and setLanguage would
    // dereference null. Korean is restored because the indicator test expects a Korean label
    // straight after opening.
    if (viewModel())
        setLanguage(QStringLiteral("ko"));
    m_window.reset();
    QCoreApplication::processEvents();
}

// Two paragraphs: one in characters at 80 % width, one distributed; DOCX
// has neither, so both are approximated there. Set in a face this machine
// has, as the audit's allow list names the installed faces.
QString TestBxWindowLanguage::approximatedHwpx()
{
    using namespace brixo::Doc;
    BxDocument document;
    BxSection *section = document.sectionCount() > 0 ? document.section(0) : document.addSection();
    // Starts from an empty section so that the document holds just the two paragraphs and the
    // expected count of 2 stays right.
    section->blocks.clear();
    auto narrow = std::make_unique<BxParagraph>();
    BxRun run;
    run.text = QStringLiteral("narrow letters");
    run.charFormat->charWidth = 80;
    run.charFormat->fontFamily = QStringLiteral("Noto Sans KR");
    narrow->runs.append(run);
    // The move leaves `narrow` null, so its run has to be appended before this.
    section->addBlock(std::move(narrow));
    auto spread = std::make_unique<BxParagraph>();
    BxRun plain;
    plain.text = QStringLiteral("spread line");
    plain.charFormat->fontFamily = QStringLiteral("Noto Sans KR");
    spread->runs.append(plain);
    spread->paraFormat->alignment = 4;
    section->addBlock(std::move(spread));
    const QString path = m_home.filePath(QStringLiteral("approximated.hwpx"));
    brixo::Hwpx::BxHwpxWriter writer;
    // QVERIFY returns without a value on failure, so it cannot be used in a function returning
    // QString; a failed write is only logged here.
    if (!writer.write(document, path))
        qWarning("%s", qPrintable(writer.lastError()));
    return path;
}

// The window stays owned by m_window, so the returned pointer is valid until cleanup. Null means
// the root object is not a window or was not exposed in time.
QQuickWindow *TestBxWindowLanguage::openShown(const QString &path)
{
    m_window.reset(createMainWindow(path));
    auto *window = qobject_cast<QQuickWindow *>(m_window.data());
    if (!window)
        return nullptr;
    window->show();
    return QTest::qWaitForWindowExposed(window) ? window : nullptr;
}

brixo::Ui::BxEditorViewModel *TestBxWindowLanguage::viewModel() const
{
    if (!m_window)
        return nullptr;
    return qobject_cast<brixo::Ui::BxEditorViewModel *>(m_window->property("editorViewModel").value<QObject *>());
}

// Needs an open window with a view model. Events already queued by the switch run before this
// returns.
void TestBxWindowLanguage::setLanguage(const QString &code)
{
    viewModel()->setLanguage(code);
    QCoreApplication::processEvents();
}

void TestBxWindowLanguage::compatibilityIndicatorFollowsTheLanguage()
{
    const QString path = approximatedHwpx();
    QVERIFY(QFile::exists(path));
    QVERIFY(openShown(path));
    QVERIFY(viewModel());
    QCOMPARE(viewModel()->filePath(), path);
    QObject *indicator = find(m_window.data(), QStringLiteral("statusCompatibility"));
    QVERIFY(indicator);
    // Korean: the check's own words, two approximations.
    QTRY_COMPARE(indicator->property("label").toString(), QStringLiteral("호환: 2개 근사치 변환"));
    QVERIFY(indicator->property("visible").toBool());
    setLanguage(QStringLiteral("en"));
    QTRY_COMPARE(indicator->property("label").toString(), QStringLiteral("Compatibility: 2 approximated"));
    // Switching back shows that the label is worded anew on each change, not just on the first.
    setLanguage(QStringLiteral("ko"));
    QTRY_COMPARE(indicator->property("label").toString(), QStringLiteral("호환: 2개 근사치 변환"));
}

void TestBxWindowLanguage::englishAuditWithTheDocumentOpen()
{
    QQuickWindow *window = openShown(approximatedHwpx());
    QVERIFY(window);
    QObject *indicator = find(m_window.data(), QStringLiteral("statusCompatibility"));
    QVERIFY(indicator);
    // Waits until the indicator is shown, so that the audit runs with it on screen.
    QTRY_VERIFY(indicator->property("visible").toBool());
    setLanguage(QStringLiteral("en"));
    const brixo::Pennix::SelfTest::KoreanTextAudit audit =
            brixo::Pennix::SelfTest::auditEnglishWindow(window, m_window.data(), viewModel());
    QStringList found;
    // Joins the entries as value=[key], so a failure names each one.
    for (auto it = audit.recorded.cbegin(); it != audit.recorded.cend(); ++it)
        found.append(it.value() + QStringLiteral("=[") + it.key() + QLatin1Char(']'));
    QVERIFY2(audit.recorded.isEmpty(), qPrintable(found.join(QStringLiteral(" | "))));
    // An audit that reached few texts would also record nothing; the floor of 300 keeps that from
    // passing.
    QVERIFY2(audit.englishCount >= 300, qPrintable(QString::number(audit.englishCount)));
}

QTEST_MAIN(TestBxWindowLanguage)
#include "tst_bxwindowlanguage.moc"
