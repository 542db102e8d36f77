#pragma once

// What the tests that open a file in the real main window, type into it and
// look at where things are drawn share: the window and its canvas, the file
// they open and the places of text on the canvas.

#include <QtTest>

#include <QFile>
#include <QFileInfo>
#include <QInputMethodEvent>
#include <QMap>
#include <QQuickItem>
#include <QQuickWindow>
#include <QScopedPointer>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>
#include <QTextTable>

#include <cmath>

#include "bxcorpus.h"
#include "bxhwpxfixture.h"
#include "bxqmlharness.h"
#include "canvas/bxextendedcanvas.h"
#include "text/bxextendeddocument.h"
#include "text/bxlistmarkers.h"
#include "text/bxtextlayouter.h"

namespace BxWindowTesting {

// The main window opened on one file at a time, with settings and caches in
// a folder of the test's own.
class WindowTest : public QObject
{
protected:
    // For initTestCase.
    void useOwnHome()
    {
        QVERIFY(m_home.isValid());
        BxQmlHarness::useSettingsIn(m_home.filePath(QStringLiteral("config")), QStringLiteral("brixo Pennix"));
        qputenv("XDG_CACHE_HOME", m_home.filePath(QStringLiteral("cache")).toLocal8Bit());
    }
    // For cleanup.
    void closeWindow()
    {
        m_root.reset();
        m_window = nullptr;
        m_canvas = nullptr;
        QCoreApplication::processEvents();
    }
    bool open(const QString &path)
    {
        m_root.reset(BxQmlHarness::createMainWindow(path, QString(), true));
        m_window = BxQmlHarness::showMainWindow(m_root.data());
        m_canvas = qobject_cast<brixo::Pennix::BxExtendedCanvas *>(BxQmlHarness::find(m_root.data(), QStringLiteral("editorCanvas")));
        if (!m_window || !m_canvas || !m_canvas->textDocument())
            return false;
        BxQmlHarness::settle(m_window);
        return true;
    }

    // Save As under `path` through the real dialog, the name typed key by
    // key; returns once the file is written, the document no longer
    // modified and the dialog gone (check QTest::currentTestFailed() after it).
    void saveAsThroughTheDialog(const QString &path)
    {
        QObject *vm = m_root->property("editorViewModel").value<QObject *>();
        QVERIFY(vm);
        QObject *browser = BxQmlHarness::find(m_root.data(), QStringLiteral("documentBrowser"));
        QVERIFY(browser);
        browser->setProperty("suppressFileDialogs", false);
        QTest::keyClick(m_window, Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
        QObject *dialog = BxQmlHarness::find(browser, QStringLiteral("saveDialog"));
        QVERIFY(dialog);
        QTRY_VERIFY(dialog->property("visible").toBool());
        QObject *nameField = BxQmlHarness::find(dialog, QStringLiteral("fileDialogNameField"));
        QVERIFY(nameField);
        QTRY_VERIFY(nameField->property("activeFocus").toBool());
        QTest::keyClick(m_window, Qt::Key_A, Qt::ControlModifier);
        for (const QChar ch : path)
            QTest::keyClick(m_window, ch.toLatin1());
        QTest::keyClick(m_window, Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(path).size() > 0 && !vm->property("isModified").toBool(), 20000);
        // Gone, so that the next Save As opens it anew.
        QTRY_VERIFY(!dialog->property("visible").toBool());
    }

    // A click in the middle of the item named `name`, once it is shown.
    void click(const QString &name)
    {
        auto *item = qobject_cast<QQuickItem *>(BxQmlHarness::find(m_root.data(), name));
        QVERIFY2(item, qPrintable(name));
        QTRY_VERIFY2(item->isVisible() && item->width() > 0, qPrintable(name));
        BxQmlHarness::settle(m_window);
        QTest::mouseClick(m_window, Qt::LeftButton, Qt::NoModifier,
                          item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint());
    }

    // The ribbon's list drop-down, then its "1. 2. 3." cell.
    void chooseNumbering()
    {
        click(QStringLiteral("bulletMainButton"));
        QObject *popup = BxQmlHarness::find(m_root.data(), QStringLiteral("bulletPopup"));
        QVERIFY(popup);
        QTRY_VERIFY(popup->property("opened").toBool());
        click(QStringLiteral("numberingCell_num_dot"));
        QTRY_VERIFY(!popup->property("visible").toBool());
        m_canvas->forceActiveFocus();
    }

    // 제목 1 from the style gallery, the heading's words, Return and the body's.
    void typeHeading(const QString &heading, const QString &words)
    {
        click(QStringLiteral("styleCard_Heading 1"));
        m_canvas->forceActiveFocus();
        typeText(m_window, heading);
        QTest::keyClick(m_window, Qt::Key_Return);
        typeText(m_window, words);
    }

    // Ctrl+Home, the Insert tab's 목차 and its dialog's 삽입.
    void insertContentsAtTheStart()
    {
        QTest::keyClick(m_window, Qt::Key_Home, Qt::ControlModifier);
        QTRY_COMPARE(m_canvas->cursorOffset(), 0);
        click(QStringLiteral("ribbonTab_2"));
        click(QStringLiteral("ribbonInsertInsertTOCButton"));
        QTRY_VERIFY(BxQmlHarness::find(m_root.data(), QStringLiteral("tocInsertButton")));
        auto *insert = qobject_cast<QQuickItem *>(BxQmlHarness::find(m_root.data(), QStringLiteral("tocInsertButton")));
        QTRY_VERIFY(insert->isVisible() && insert->window() == m_window);
        click(QStringLiteral("tocInsertButton"));
        QTRY_VERIFY(!insert->isVisible());
    }

public:
    // Typed as a user types: Latin letters, digits and signs as keys, each
    // Hangul syllable as an input method composes and then commits it.
    static void typeText(QWindow *window, const QString &text)
    {
        for (const QChar ch : text) {
            if (ch.unicode() < 0x80) {
                QTest::keyClick(window, ch.toLatin1());
                continue;
            }
            QInputMethodEvent composing(QString(ch), {});
            QCoreApplication::sendEvent(window, &composing);
            QInputMethodEvent committed;
            committed.setCommitString(QString(ch));
            QCoreApplication::sendEvent(window, &committed);
        }
    }

protected:
    QTemporaryDir m_home;
    QScopedPointer<QObject> m_root;
    QQuickWindow *m_window = nullptr;
    brixo::Pennix::BxExtendedCanvas *m_canvas = nullptr;
};

// The file a test opens, at path: the fixture section packed (with its
// pictures), or the named corpus file copied and made writable. *missing
// when the corpus file is not there.
inline bool makeSource(const QString &path, const QString &corpusFile, const QByteArray &section, bool *missing,
                       const QMap<QString, QByteArray> &pictures = {})
{
    if (corpusFile.isEmpty())
        return BxHwpxFixture::packFixture(path, {section}, pictures);
    const QString source = QStringLiteral(BX_CORPUS_DIR "/hwpx/") + corpusFile;
    if (!QFile::exists(source)) {
        *missing = true;
        return false;
    }
    if (!QFile::copy(source, path))
        return false;
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    return true;
}

// The first table of a text document, null when it has none.
inline QTextTable *firstTable(QTextDocument *document)
{
    QTextTable *table = nullptr;
    for (QTextBlock b = document->begin(); b.isValid() && !table; b = b.next())
        table = QTextCursor(b).currentTable();
    return table;
}

// Where a text range of the canvas's document stands, in layout space.
inline QRectF rangeRect(brixo::Pennix::BxExtendedCanvas *canvas, int from, int to)
{
    QTextDocument *doc = canvas->textDocument();
    auto *layouter = qobject_cast<brixo::Doc::BxTextLayouter *>(doc->documentLayout());
    const QTextBlock block = doc->findBlock(from);
    const QRectF r = layouter->blockBoundingRect(block);
    const QTextLine line = block.layout()->lineForTextPosition(from - block.position());
    const qreal x0 = line.cursorToX(from - block.position());
    const qreal x1 = line.cursorToX(to - block.position());
    return QRectF(r.x() + x0, r.y() + layouter->topMargin() + line.y(), x1 - x0, line.height());
}

// A point of layout space as a point of the window.
inline QPointF windowPointOf(brixo::Pennix::BxExtendedCanvas *canvas, const QPointF &layout)
{
    const double zoom = canvas->zoom();
    const double page = canvas->pageHeightPt();
    const double offset = qMax(0.0, (canvas->width() / zoom - canvas->textDocument()->size().width()) / 2);
    const QPointF item((layout.x() + offset) * zoom,
                       zoom * (layout.y() + canvas->pageGap() * std::floor(layout.y() / page)) - canvas->scrollY());
    return canvas->mapToScene(item);
}

// The text of every paragraph of the page, with the list mark shown before
// it ("1.|One") and its list level ("1.|One|0"); "-" for a paragraph outside
// any list.
inline QStringList shownParagraphs(QTextDocument *document)
{
    QStringList shown;
    const QList<QString> marks = brixo::Doc::listMarkTexts(document);
    for (QTextBlock b = document->begin(); b.isValid(); b = b.next()) {
        const QString text = b.text().trimmed();
        if (text.isEmpty())
            continue;
        const QTextBlockFormat f = b.blockFormat();
        const bool listed = f.intProperty(brixo::Doc::BxExtendedDocument::HwpxNumberingType) > 0;
        shown.append(listed ? QStringLiteral("%1|%2|%3")
                                  .arg(marks.value(b.blockNumber()), text)
                                  .arg(f.intProperty(brixo::Doc::BxExtendedDocument::HwpxNumberingLevel))
                            : QStringLiteral("-|") + text);
    }
    return shown;
}

inline QTextBlock blockHolding(QTextDocument *document, const QString &text)
{
    for (QTextBlock b = document->begin(); b.isValid(); b = b.next()) {
        if (b.text().trimmed() == text)
            return b;
    }
    return QTextBlock();
}

// Where a saved part first parts from the part expected: the offset and a
// little of each from just before it.
inline QString savedDifference(const QByteArray &got, const QByteArray &want, qsizetype span = 400)
{
    qsizetype differ = 0;
    while (differ < got.size() && differ < want.size() && got.at(differ) == want.at(differ))
        ++differ;
    const qsizetype from = qMax<qsizetype>(0, differ - 80);
    return QStringLiteral("saved from %1 as\n%2\nnot\n%3")
        .arg(differ)
        .arg(QString::fromUtf8(got.mid(from, span)), QString::fromUtf8(want.mid(from, span)));
}

} // namespace BxWindowTesting
