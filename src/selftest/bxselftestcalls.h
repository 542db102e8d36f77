#pragma once

// Calls by name into QML documents and the verdict line forms that the later
// check stages share. A call on a null object, or on a function that does not
// exist, answers an invalid variant.

#include <QByteArray>
#include <QString>
#include <QVariant>
#include <QVariantList>

QT_BEGIN_NAMESPACE
class QObject;
QT_END_NAMESPACE

namespace brixo::Pennix::SelfTest {

class SelfTestRun;

// Calls a QML function (its parameters and result are variants) or any
// invokable taking variants, directly on this thread, with up to three
// arguments.
QVariant callFunction(QObject *target, const char *function, const QVariantList &arguments = {});

// "(<detail>)" in the local 8-bit encoding.
QByteArray inParens(const QString &detail);

// "SELFTEST: <check padded to 26> <ok|FAIL padded to 4> (<detail>)", AND-ed
// into the running verdict.
void reportWithDetail(SelfTestRun &run, const char *check, bool passed, const QString &detail);

// "SELFTEST: <check padded to 26> <ok|FAIL>", AND-ed into the running verdict.
void reportVerdict(SelfTestRun &run, const char *check, bool passed);

// Relative comparison of two real numbers with a tolerance of 1e-12.
bool nearlySame(double a, double b);

} // namespace brixo::Pennix::SelfTest
