#pragma once

#include <QObject>
#include <QProcess>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace brixo::Pennix {

// Runs the external page renderer, a developer tool that renders the pages of
// a document file into page_*.png images. Only a renderer that lies in the
// program's own folder is ever started.
class BxRenderHelper : public QObject
{
    Q_OBJECT
    QML_ELEMENT

public:
    explicit BxRenderHelper(QObject *parent = nullptr);
    ~BxRenderHelper() override;

    Q_INVOKABLE bool rendererAvailable(const QString &binaryPath) const;
    Q_INVOKABLE void run(const QString &binaryPath, const QString &inputPath, const QString &outputDir);

Q_SIGNALS:
    void renderFinished(int pageCount, const QString &outputDir, const QString &error);

private:
    void onProcessFinished(int exitCode, QProcess::ExitStatus exitStatus);
    void onProcessError(QProcess::ProcessError error);
    // The renderer's path when it is a file in the program's folder, else empty.
    QString trustedRendererPath(const QString &binaryPath) const;

    QProcess *m_process = nullptr;
    QString m_outputDir;
};

} // namespace brixo::Pennix
