/*
 * Stands in for the view model on the far side of the canvas: it hands out a document it does not
 * own and keeps what the canvas reports back in plain public fields. Tests emit its signals to
 * drive the canvas, and set its flags directly, without a notification. The canvas calls its
 * invokable members by name, so a renamed member or a changed parameter list breaks at run time,
 * not at compile time.
 */
#pragma once

// The least of a view model that the canvas talks to: the signals it connects
// to, the properties it reads and the members it invokes by name, each call
// recorded for the tests.

#include "doc/bxdocument.h"

#include <QObject>
#include <QStringList>
#include <QVariant>

class BxStubViewModel : public QObject
{
    Q_OBJECT
    Q_PROPERTY(brixo::Doc::BxDocument *document READ document NOTIFY documentChanged)
    Q_PROPERTY(bool readOnly MEMBER readOnly)
    Q_PROPERTY(bool formModeEnabled MEMBER formModeEnabled)
    Q_PROPERTY(bool formatPainterActive MEMBER formatPainterActive)
    Q_PROPERTY(QObject *canvas MEMBER canvas)
    Q_PROPERTY(bool hasCanvas MEMBER hasCanvas)

public:
    // The document is borrowed: the caller keeps it alive for as long as the stub may hand it out.
    explicit BxStubViewModel(brixo::Doc::BxDocument *doc, QObject *parent = nullptr)
        : QObject(parent), m_document(doc)
    {
    }

    brixo::Doc::BxDocument *document() const { return m_document; }
    void replaceDocument(brixo::Doc::BxDocument *doc)
    {
        // The pointer changes before the signal goes out, so a slot that calls document() gets the
        // new one.
        m_document = doc;
        emit documentChanged();
    }

    bool readOnly = false;
    bool formModeEnabled = false;
    bool formatPainterActive = false;
    QObject *canvas = nullptr;
    bool hasCanvas = false;

    // These start at -1, which no real count gives, so a test can tell a reported 0 from no
    // report.
    int pageCount = -1;
    int liveWords = -1;
    int liveChars = -1;
    int livePage = -1;
    int undoRedoNotices = 0;
    int formatRefreshes = 0;
    QStringList bookmarkNames;
    QList<int> modelCursor;

    Q_INVOKABLE void setPageCount(int count) { pageCount = count; }
    Q_INVOKABLE void setLiveWordCount(int count) { liveWords = count; }
    Q_INVOKABLE void setLiveCharCount(int count) { liveChars = count; }
    Q_INVOKABLE void setLiveCurrentPage(int page) { livePage = page; }
    Q_INVOKABLE void notifyUndoRedoChanged() { ++undoRedoNotices; }
    Q_INVOKABLE void refreshFormatStateFromCanvas() { ++formatRefreshes; }
    Q_INVOKABLE void registerBookmarkNames(const QStringList &names) { bookmarkNames = names; }
    Q_INVOKABLE void syncModelCursorToBlock(int section, int block, int offset)
    {
        modelCursor = {section, block, offset};
    }
    Q_INVOKABLE QString pageNumberFormat() const { return QStringLiteral("arabic"); }
    Q_INVOKABLE void spellCheckWordLive(const QString &) {}
    // Text comes back unchanged, so what a test types is what it finds.
    Q_INVOKABLE QString autoCorrect(const QString &text) { return text; }
    Q_INVOKABLE void deactivateFormatPainter() {}
    Q_INVOKABLE QObject *trackChangesManager() const { return nullptr; }

signals:
    void aboutToSave();
    void pageSetupChanged();
    void documentChanged();
    void contentChanged();
    void modelMutated();
    void formatChanged();
    void canvasFormatRequested(const QString &op, const QVariant &value);
    void canvasEditRequested(const QString &op, const QVariant &value);

private:
    brixo::Doc::BxDocument *m_document = nullptr;
};
