#include "app/bxlogging.h"

#include <QFile>

#include <atomic>

namespace brixo::Pennix {

namespace {

FILE *s_logFile = nullptr;
// Messages may come from Qt's worker threads; the counters only need to be
// exact for messages of the GUI thread, but atomics keep them tear-free.
std::atomic<int> s_bindingLoopCount{0};
std::atomic<int> s_qmlErrorCount{0};
QString s_firstQmlError;
bool s_testRunFinished = false;

QString generationName(const QString &path, int n)
{
    return path + QStringLiteral(".%1").arg(n);
}

bool isOwnQmlError(const QString &text)
{
    if (!text.startsWith(QLatin1String("qrc:/")) || text.startsWith(QLatin1String("qrc:/qt-project.org/")))
        return false;
    return text.contains(QLatin1String("Unable to assign")) || text.contains(QLatin1String("TypeError"))
        || text.contains(QLatin1String("ReferenceError"));
}

} // namespace

void rotateLogFiles(const QString &path, int keep)
{
    if (keep < 1)
        return;
    QFile::remove(generationName(path, keep));
    for (int n = keep; n >= 2; --n) {
        const QString older = generationName(path, n - 1);
        if (QFile::exists(older)) {
            QFile::remove(generationName(path, n));
            QFile::rename(older, generationName(path, n));
        }
    }
    if (QFile::exists(path)) {
        QFile::remove(generationName(path, 1));
        QFile::rename(path, generationName(path, 1));
    }
}

bool openLogFile(const QString &path)
{
    closeLogFile();
    s_logFile = std::fopen(QFile::encodeName(path).constData(), "w");
    return s_logFile != nullptr;
}

void closeLogFile()
{
    if (s_logFile) {
        std::fclose(s_logFile);
        s_logFile = nullptr;
    }
}

FILE *logFile()
{
    return s_logFile;
}

void messageHandler(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    if (text.contains(QLatin1String("Binding loop")))
        ++s_bindingLoopCount;
    if (isOwnQmlError(text)) {
        if (s_qmlErrorCount.fetch_add(1) == 0)
            s_firstQmlError = text;
    }

    const QByteArray local = text.toLocal8Bit();
    if (s_logFile) {
        std::fprintf(s_logFile, "[%d] %s (%s:%d)\n", int(type), local.constData(),
                     context.file ? context.file : "", context.line);
        std::fflush(s_logFile);
    }
    std::fprintf(stderr, "[%d] %s\n", int(type), local.constData());
}

int bindingLoopCount()
{
    return s_bindingLoopCount.load();
}

int qmlErrorCount()
{
    return s_qmlErrorCount.load();
}

QString firstQmlError()
{
    return s_firstQmlError;
}

void resetMessageCounters()
{
    s_bindingLoopCount = 0;
    s_qmlErrorCount = 0;
    s_firstQmlError.clear();
}

bool testRunFinished()
{
    return s_testRunFinished;
}

void setTestRunFinished(bool finished)
{
    s_testRunFinished = finished;
}

} // namespace brixo::Pennix
