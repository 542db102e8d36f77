#pragma once

// Saves under a file size limit, for the tests that prove a failed save is
// reported and leaves the old file as it was. Folder permissions do not stop
// root, and a full disk cannot be made on demand; a file size limit holds for
// every user. The save runs in a forked child whose files may not grow past
// the limit (RLIMIT_FSIZE, with SIGXFSZ ignored so that the write itself
// fails instead of killing the child); the child hands back the writer's
// answer and its lastError through a pipe.

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <memory>

#include "doc/bxdocument.h"
#include "doc/bxparagraph.h"
#include "doc/bxrun.h"
#include "doc/bxsection.h"

#if defined(Q_OS_UNIX)
#include <csignal>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace BxWriteLimit {

// What a save in the child answered.
struct Outcome
{
    bool finished = false;  // the child ran to the end and reported back
    bool saved = false;     // the writer's return value
    QString error;          // the writer's lastError
};

// Runs `save(path)`, which returns {saved, lastError}, in a child process
// whose files may hold at most `limit` bytes.
template <typename Save>
Outcome runLimited(const QString &path, qint64 limit, Save save)
{
    Outcome outcome;
#if defined(Q_OS_UNIX)
    int fds[2];
    if (pipe(fds) != 0)
        return outcome;
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child < 0) {
        close(fds[0]);
        close(fds[1]);
        return outcome;
    }
    if (child == 0) {
        close(fds[0]);
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit limits{};
        limits.rlim_cur = rlim_t(limit);
        limits.rlim_max = rlim_t(limit);
        if (setrlimit(RLIMIT_FSIZE, &limits) != 0)
            _exit(2);
        const std::pair<bool, QString> answer = save(path);
        const QByteArray message = QByteArray(answer.first ? "1" : "0") + answer.second.toUtf8();
        qint64 done = 0;
        while (done < message.size()) {
            const ssize_t n = ::write(fds[1], message.constData() + done, size_t(message.size() - done));
            if (n <= 0)
                _exit(3);
            done += n;
        }
        close(fds[1]);
        _exit(0);
    }
    close(fds[1]);
    QByteArray message;
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(fds[0], buffer, sizeof buffer);
        if (n <= 0)
            break;
        message.append(buffer, int(n));
    }
    close(fds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0 && !message.isEmpty()) {
        outcome.finished = true;
        outcome.saved = message.at(0) == '1';
        outcome.error = QString::fromUtf8(message.mid(1));
    }
#else
    Q_UNUSED(path);
    Q_UNUSED(limit);
    Q_UNUSED(save);
#endif
    return outcome;
}

// Writes `document` with a fresh `Writer` to `path` under the limit.
template <typename Writer, typename Document>
Outcome saveLimited(const Document &document, const QString &path, qint64 limit)
{
    return runLimited(path, limit, [&](const QString &target) {
        Writer writer;
        const bool saved = writer.write(document, target);
        return std::pair<bool, QString>(saved, writer.lastError());
    });
}

// Text of `length` Hangul syllables in no order a compressor could use, so
// that a package of it stays larger than a small limit after packing.
inline QString noiseText(int length)
{
    QString text;
    text.reserve(length);
    quint32 state = 12345;
    for (int i = 0; i < length; ++i) {
        state = state * 1103515245u + 12345u;
        text.append(QChar(char16_t(0xAC00 + (state >> 8) % 11172)));
        if (i % 60 == 59)
            text.append(QLatin1Char(' '));
    }
    return text;
}

inline QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline bool writeFileBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

// The rows of every writer's failed-save test: a document whose parts pass
// the limit but pack small, and one whose file itself passes it.
inline void addFailedSaveRows()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("parts past the limit") << QString(4000, QChar(0xAC00));
    QTest::newRow("file past the limit") << noiseText(40000);
}

// Fills `document` with one paragraph of `text`.
inline void fillWithParagraph(brixo::Doc::BxDocument &document, const QString &text)
{
    auto paragraph = std::make_unique<brixo::Doc::BxParagraph>();
    brixo::Doc::BxRun run;
    run.text = text;
    paragraph->runs.append(run);
    document.addSection()->addBlock(std::move(paragraph));
}

} // namespace BxWriteLimit

// Saves `document` with `Writer` over an existing file at `path` while no file
// may grow past `limit` bytes, and checks the save fails, says why, and
// leaves the old file byte for byte.
#if defined(Q_OS_UNIX)
#define BX_VERIFY_FAILED_SAVE_KEEPS_OLD(Writer, document, path, limit)                             \
    do {                                                                                           \
        const QByteArray bxOldBytes("old file that a failed save must leave as it is\n");          \
        QVERIFY(BxWriteLimit::writeFileBytes((path), bxOldBytes));                                 \
        const BxWriteLimit::Outcome bxOutcome =                                                    \
            BxWriteLimit::saveLimited<Writer>((document), (path), (limit));                        \
        QVERIFY2(bxOutcome.finished, "the limited save did not report back");                    \
        QVERIFY2(!bxOutcome.saved, "a save past the size limit reported success");                \
        QVERIFY2(!bxOutcome.error.isEmpty(), "a failed save gave no reason");                     \
        QCOMPARE(BxWriteLimit::fileBytes(path), bxOldBytes);                                       \
    } while (false)
#else
#define BX_VERIFY_FAILED_SAVE_KEEPS_OLD(Writer, document, path, limit)                             \
    QSKIP("no file size limit on this system")
#endif

// The failed-save test of one writer over the rows of addFailedSaveRows():
// an 8 KiB limit, an old file named "old." + `suffix`.
#define BX_VERIFY_FAILED_SAVE_OF_ROW(Writer, suffix)                                               \
    do {                                                                                           \
        QFETCH(QString, text);                                                                     \
        brixo::Doc::BxDocument bxDocument;                                                         \
        BxWriteLimit::fillWithParagraph(bxDocument, text);                                         \
        QTemporaryDir bxDir;                                                                       \
        BX_VERIFY_FAILED_SAVE_KEEPS_OLD(Writer, bxDocument,                                        \
                                        bxDir.filePath(QStringLiteral("old." suffix)), 8 * 1024);  \
    } while (false)
