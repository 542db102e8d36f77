#include "app/bxrenderhelper.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace brixo::Pennix {

namespace {

const QStringList &pageImagePattern()
{
    static const QStringList pattern{ QStringLiteral("page_*.png") };
    return pattern;
}

} // namespace

BxRenderHelper::BxRenderHelper(QObject *parent)
    : QObject(parent)
    , m_process(new QProcess(this))
{
    connect(m_process, &QProcess::finished, this, &BxRenderHelper::onProcessFinished);
    connect(m_process, &QProcess::errorOccurred, this, &BxRenderHelper::onProcessError);
}

BxRenderHelper::~BxRenderHelper()
{
    if (m_process->state() != QProcess::NotRunning) {
        // No signal may reach QML while the launcher is being destroyed.
        m_process->disconnect(this);
        m_process->kill();
        m_process->waitForFinished(1000);
    }
}

QString BxRenderHelper::trustedRendererPath(const QString &binaryPath) const
{
    if (binaryPath.isEmpty())
        return QString();
    const QFileInfo renderer(binaryPath);
    if (!renderer.isFile())
        return QString();
    const QString programDir = QFileInfo(QCoreApplication::applicationDirPath()).canonicalFilePath();
    const QString canonical = renderer.canonicalFilePath();
    if (programDir.isEmpty() || canonical.isEmpty() || QFileInfo(canonical).absolutePath() != programDir)
        return QString();
    return canonical;
}

bool BxRenderHelper::rendererAvailable(const QString &binaryPath) const
{
    return !trustedRendererPath(binaryPath).isEmpty();
}

void BxRenderHelper::run(const QString &binaryPath, const QString &inputPath, const QString &outputDir)
{
    if (binaryPath.isEmpty() || inputPath.isEmpty() || outputDir.isEmpty()) {
        Q_EMIT renderFinished(0, outputDir, QStringLiteral("empty argument"));
        return;
    }
    const QString renderer = trustedRendererPath(binaryPath);
    if (renderer.isEmpty()) {
        Q_EMIT renderFinished(0, outputDir, QStringLiteral("renderer not found: %1").arg(binaryPath));
        return;
    }
    if (!QFileInfo::exists(inputPath)) {
        Q_EMIT renderFinished(0, outputDir, QStringLiteral("input not found: %1").arg(inputPath));
        return;
    }
    if (m_process->state() != QProcess::NotRunning) {
        Q_EMIT renderFinished(0, outputDir, QStringLiteral("renderer busy"));
        return;
    }

    QDir dir(outputDir);
    dir.mkpath(QStringLiteral("."));
    const QStringList stale = dir.entryList(pageImagePattern(), QDir::Files);
    for (const QString &name : stale)
        dir.remove(name);

    m_outputDir = outputDir;
    m_process->start(renderer, { inputPath, outputDir }, QIODevice::ReadWrite);
}

void BxRenderHelper::onProcessFinished(int exitCode, QProcess::ExitStatus exitStatus)
{
    if (exitStatus == QProcess::CrashExit) {
        Q_EMIT renderFinished(0, m_outputDir, QStringLiteral("renderer crashed"));
        return;
    }
    if (exitCode != 0) {
        const QString text = QString::fromLocal8Bit(m_process->readAllStandardError()).left(200);
        Q_EMIT renderFinished(0, m_outputDir, QStringLiteral("renderer exit=%1: %2").arg(exitCode).arg(text));
        return;
    }
    const int count = int(QDir(m_outputDir).entryList(pageImagePattern(), QDir::Files).size());
    Q_EMIT renderFinished(count, m_outputDir, QString());
}

void BxRenderHelper::onProcessError(QProcess::ProcessError error)
{
    // Crashes and ends arrive through finished(); only a renderer that never
    // ran has to be reported here.
    if (error != QProcess::FailedToStart)
        return;
    Q_EMIT renderFinished(0, m_outputDir,
                          QStringLiteral("renderer failed to start: %1").arg(m_process->errorString()));
}

} // namespace brixo::Pennix
