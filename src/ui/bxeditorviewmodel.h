#pragma once

#include <QObject>
#include <QString>
#include <QUrl>

namespace brixo::Ui {

// The QML-facing facade of one open document.
class BxEditorViewModel : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("QML.Element", "auto")

public:
    explicit BxEditorViewModel(QObject *parent = nullptr);
    ~BxEditorViewModel() override;

    // Saves under `fileUrl`; a ".pdf" target is exported instead.
    Q_INVOKABLE void saveDocumentAs(const QUrl &fileUrl);
    // Writes every page into a PDF file at `fileUrl`.
    Q_INVOKABLE void exportPdf(const QUrl &fileUrl);

Q_SIGNALS:
    void saveFailed(const QString &path);
    void exportFinished(const QString &path);
    void exportFailed(const QString &path, const QString &reason);
};

} // namespace brixo::Ui
