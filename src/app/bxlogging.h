#pragma once

#include <QString>
#include <QtGlobal>

#include <cstdio>

namespace brixo::Pennix {

// The rotating log file and Qt's message handler, plus the few process-wide
// values that the built-in self-test reads back after a run.

// Moves path -> path.1 -> ... -> path.<keep>; the oldest generation is dropped.
void rotateLogFiles(const QString &path, int keep);

// Opens path as a new, empty log file. Returns false (and leaves no log open)
// when the file cannot be created.
bool openLogFile(const QString &path);
void closeLogFile();
FILE *logFile();

void messageHandler(QtMsgType type, const QMessageLogContext &context, const QString &text);

// Counters of QML trouble seen by the message handler.
int bindingLoopCount();
int qmlErrorCount();
QString firstQmlError();
void resetMessageCounters(); // for tests

// Set by the self-test and the render test when they have finished their run.
bool testRunFinished();
void setTestRunFinished(bool finished);

} // namespace brixo::Pennix
