#include "app/bxcommandline.h"
#include "app/common/bxsharedsettings.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QSettings>

namespace brixo::Pennix {

BxCommandLine parseCommandLine(const QStringList &arguments)
{
    BxCommandLine result;
    const int count = int(arguments.size());
    for (int i = 1; i < count; ++i) {
        const QString &arg = arguments.at(i);
        const bool hasValue = i + 1 < count;
        if (arg == QLatin1String("--light")) {
            result.startLightTheme = true;
        } else if (arg == QLatin1String("--dark")) {
            result.startLightTheme = false;
        } else if (arg == QLatin1String("--selftest")) {
            result.selfTest = true;
        } else if (arg == QLatin1String("--selftest-render")) {
            result.renderTest = true;
        } else if (arg == QLatin1String("--save-as") && hasValue) {
            result.saveAsPath = arguments.at(++i);
        } else if (arg == QLatin1String("--export-pdf") && hasValue) {
            result.exportPdfPath = arguments.at(++i);
        } else if (arg == QLatin1String("--grab") && hasValue) {
            result.grabPath = arguments.at(++i);
        } else if (arg == QLatin1String("--grab-scroll") && hasValue) {
            bool ok = false;
            const double value = arguments.at(++i).toDouble(&ok);
            result.grabScroll = ok ? value : 0.0;
        } else if (arg == QLatin1String("--grab-tab") && hasValue) {
            bool ok = false;
            const int value = arguments.at(++i).toInt(&ok, 10);
            result.grabTab = ok ? value : 0;
        } else if (arg == QLatin1String("--lang") && hasValue) {
            ++i;
        } else if (!arg.isEmpty() && QFileInfo::exists(arg)) {
            result.initialFilePath = QFileInfo(arg).absoluteFilePath();
        } else if (arg.startsWith(QLatin1String("--"))) {
            qWarning("unknown option: %s", arg.toLocal8Bit().constData());
            result.unknownOptions.append(arg);
        } else {
            result.missingFilePath = arg;
        }
    }
    return result;
}

QString testModeSuffix(const QStringList &arguments)
{
    for (int i = 1; i < arguments.size(); ++i) {
        const QString &arg = arguments.at(i);
        if (arg == QLatin1String("--selftest") || arg == QLatin1String("--selftest-render"))
            return QStringLiteral(" Selftest");
        if (arg == QLatin1String("--grab"))
            return QStringLiteral(" Grab");
    }
    return QString();
}

void applyTestModeName(const QStringList &arguments)
{
    const QString suffix = testModeSuffix(arguments);
    if (suffix.isEmpty())
        return;
    QCoreApplication::setApplicationName(QCoreApplication::applicationName() + suffix);
    QSettings settings;
    settings.clear();
    // The second store of the test's name too: the test starts from the
    // defaults and leaves the user's store alone.
    QSettings shared = Core::sharedSettings();
    shared.clear();
}

QString namedLanguage(const QStringList &arguments)
{
    QString code;
    for (int i = 1; i + 1 < arguments.size(); ++i) {
        if (arguments.at(i) == QLatin1String("--lang"))
            code = arguments.at(i + 1);
    }
    return code;
}

QString commandLineLanguage(const QStringList &arguments)
{
    const QString code = namedLanguage(arguments);
    if (!code.isEmpty())
        return code;
    for (int i = 1; i < arguments.size(); ++i) {
        if (arguments.at(i) == QLatin1String("--selftest") || arguments.at(i) == QLatin1String("--selftest-render"))
            return QStringLiteral("ko");
    }
    return QString();
}

} // namespace brixo::Pennix
