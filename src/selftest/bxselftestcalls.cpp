/*
 * Lets the checks call a QML function by name and get its answer as a variant, and turns check
 * outcomes into verdict lines. Both report helpers end in SelfTestRun::report, which prints the
 * line and ANDs the outcome into the run's verdict, so one failed check decides the whole run.
 */
#include "selftest/bxselftestcalls.h"

#include "selftest/bxselftestrun.h"

#include <QMetaObject>
#include <QObject>

#include <algorithm>
#include <cmath>

namespace brixo::Pennix::SelfTest {

QVariant callFunction(QObject *target, const char *function, const QVariantList &arguments)
{
    QVariant result;
    if (!target)
        return result;
    // An argument only points at its value: the values live here until the
    // call has returned.
    const QVariant a0 = arguments.value(0), a1 = arguments.value(1), a2 = arguments.value(2);
    switch (arguments.size()) {
    case 0:
        QMetaObject::invokeMethod(target, function, Qt::DirectConnection, Q_RETURN_ARG(QVariant, result));
        break;
    case 1:
        QMetaObject::invokeMethod(target, function, Qt::DirectConnection, Q_RETURN_ARG(QVariant, result),
                                  Q_ARG(QVariant, a0));
        break;
    case 2:
        QMetaObject::invokeMethod(target, function, Qt::DirectConnection, Q_RETURN_ARG(QVariant, result),
                                  Q_ARG(QVariant, a0), Q_ARG(QVariant, a1));
        break;
    // Three or more arguments come here; a fourth would be dropped, since just a0 to a2 were read
    // from the list.
    default:
        QMetaObject::invokeMethod(target, function, Qt::DirectConnection, Q_RETURN_ARG(QVariant, result),
                                  Q_ARG(QVariant, a0), Q_ARG(QVariant, a1), Q_ARG(QVariant, a2));
        break;
    }
    return result;
}

QByteArray inParens(const QString &detail)
{
    return '(' + detail.toLocal8Bit() + ')';
}

void reportWithDetail(SelfTestRun &run, const char *check, bool passed, const QString &detail)
{
    run.report(verdictLine(check, verdictWord(passed), inParens(detail)), passed);
}

void reportVerdict(SelfTestRun &run, const char *check, bool passed)
{
    run.report(verdictLine(check, verdictWord(passed)), passed);
}

bool nearlySame(double a, double b)
{
    // The tolerance grows with the larger magnitude: around 1000000 it is 1e-6, so a gap of 5e-7
    // passes. Two zeros match, but zero matches no other value.
    return std::abs(a - b) <= 1e-12 * std::max(std::abs(a), std::abs(b));
}

} // namespace brixo::Pennix::SelfTest
