#include "app/bxcrashhandler.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <csignal>
#include <cstdlib>
#include <cstring>

#include <execinfo.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

namespace brixo::Pennix {

namespace {

const int kKeepCrashFiles = 5;
const int kFatalSignals[] = { SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL };

// Everything the signal handler touches is prepared here at install time:
// inside the handler only async-signal-safe calls are allowed, so no
// allocation, no Qt and no stdio.
char s_reportPathBuffer[4096];
bool s_installed = false;

const char *signalName(int sig)
{
    switch (sig) {
    case SIGSEGV: return "SIGSEGV";
    case SIGABRT: return "SIGABRT";
    case SIGBUS: return "SIGBUS";
    case SIGFPE: return "SIGFPE";
    case SIGILL: return "SIGILL";
    default: return "signal";
    }
}

void writeAll(int fd, const char *text, size_t length)
{
    while (length > 0) {
        const ssize_t n = ::write(fd, text, length);
        if (n <= 0)
            return;
        text += n;
        length -= size_t(n);
    }
}

void writeText(int fd, const char *text)
{
    writeAll(fd, text, std::strlen(text));
}

// Unsigned number in the given base, upper-case digits, at least minDigits long.
void writeNumber(int fd, unsigned long long value, unsigned base, int minDigits)
{
    char buffer[32];
    int pos = int(sizeof(buffer));
    do {
        const unsigned digit = unsigned(value % base);
        buffer[--pos] = char(digit < 10 ? '0' + digit : 'A' + digit - 10);
        value /= base;
        --minDigits;
    } while ((value != 0 || minDigits > 0) && pos > 0);
    writeAll(fd, buffer + pos, sizeof(buffer) - size_t(pos));
}

void crashSignalHandler(int sig, siginfo_t *info, void *)
{
    const int fd = ::open(s_reportPathBuffer, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd >= 0) {
        writeText(fd, "brixo Pennix crashed. Report: ");
        writeText(fd, s_reportPathBuffer);
        writeText(fd, "\nSignal: ");
        writeNumber(fd, unsigned(sig), 10, 1);
        writeText(fd, " (");
        writeText(fd, signalName(sig));
        writeText(fd, ")\nSignal code: 0x");
        writeNumber(fd, info ? unsigned(info->si_code) : 0u, 16, 8);
        writeText(fd, "\nFault address: 0x");
        writeNumber(fd, info ? reinterpret_cast<unsigned long long>(info->si_addr) : 0ull, 16, 16);
        writeText(fd, "\nBacktrace:\n");
        void *frames[64];
        const int count = ::backtrace(frames, 64);
        ::backtrace_symbols_fd(frames, count, fd);
        ::close(fd);
    }
    // The handler was installed with SA_RESETHAND: raising again ends the
    // process with the original signal and its default action.
    ::raise(sig);
}

} // namespace

void pruneCrashFiles(const QString &folder)
{
    QDir dir(folder);
    if (folder.isEmpty() || !dir.exists())
        return;
    const QFileInfoList files = dir.entryInfoList(
        { QStringLiteral("brixo-pennix-crash-*.dmp"), QStringLiteral("brixo-pennix-crash-*.txt") },
        QDir::Files | QDir::Hidden, QDir::Time | QDir::Reversed);
    const int excess = int(files.size()) - kKeepCrashFiles;
    for (int i = 0; i < excess; ++i)
        QFile::remove(files.at(i).absoluteFilePath());
}

void installCrashHandler(const QString &folder)
{
    QDir().mkpath(folder);
    pruneCrashFiles(folder);

    const QString reportPath =
        folder + QStringLiteral("/brixo-pennix-crash-%1.txt").arg(QCoreApplication::applicationPid());
    const QByteArray encoded = QFile::encodeName(reportPath);
    const size_t length = qMin(size_t(encoded.size()), sizeof(s_reportPathBuffer) - 1);
    std::memcpy(s_reportPathBuffer, encoded.constData(), length);
    s_reportPathBuffer[length] = '\0';

    // backtrace() loads its unwinder lazily, which may allocate: do that now,
    // not in the handler.
    void *warmUp[2];
    ::backtrace(warmUp, 2);

    if (!s_installed) {
        // A separate stack lets the handler run after a stack overflow.
        static char *alternateStack = nullptr;
        const size_t stackSize = 64 * 1024;
        alternateStack = static_cast<char *>(std::malloc(stackSize));
        if (alternateStack) {
            stack_t stack;
            std::memset(&stack, 0, sizeof(stack));
            stack.ss_sp = alternateStack;
            stack.ss_size = stackSize;
            ::sigaltstack(&stack, nullptr);
        }
        struct sigaction action;
        std::memset(&action, 0, sizeof(action));
        action.sa_sigaction = crashSignalHandler;
        action.sa_flags = SA_SIGINFO | SA_RESETHAND | SA_ONSTACK;
        sigemptyset(&action.sa_mask);
        for (int sig : kFatalSignals)
            ::sigaction(sig, &action, nullptr);
        s_installed = true;
    }
}

} // namespace brixo::Pennix
