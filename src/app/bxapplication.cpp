#include "app/bxapplication.h"

#include "app/bxcommandline.h"

#include "bxversion.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QLocale>
#include <QQuickStyle>
#include <QResource>
#include <QSettings>
#include <QStandardPaths>
#include <QSysInfo>

// Resources built into separate object files have to be pulled into the
// program explicitly; Q_INIT_RESOURCE must be used outside any namespace.
static void initBundledResources()
{
#ifdef BX_HAVE_BUNDLED_FONTS
    Q_INIT_RESOURCE(bxfonts);
#endif
}

namespace brixo::Pennix {

namespace {

const char kApplicationName[] = "brixo Pennix";
const char kOrganisationName[] = "brixo";
const char kOrganisationDomain[] = "brixo.kr";
const char kVersion[] = BX_VERSION;

} // namespace

void setApplicationNames()
{
    QCoreApplication::setApplicationName(QString::fromLatin1(kApplicationName));
    QCoreApplication::setOrganizationName(QString::fromLatin1(kOrganisationName));
}

void setApplicationIdentity()
{
    setApplicationNames();
    QGuiApplication::setApplicationDisplayName(QString::fromLatin1(kApplicationName));
    QCoreApplication::setOrganizationDomain(QString::fromLatin1(kOrganisationDomain));
    QCoreApplication::setApplicationVersion(QString::fromLatin1(kVersion));
    QQuickStyle::setStyle(QStringLiteral("Material"));
}

QString applicationVersion()
{
    return QString::fromLatin1(kVersion);
}

QString operatingSystemName()
{
    return QSysInfo::prettyProductName();
}

QStringList systemFontCandidates()
{
    const QString appDir = QCoreApplication::applicationDirPath();
    return {
        appDir + QStringLiteral("/../resources/fonts/NotoSansKR-Regular.ttf"),
        appDir + QStringLiteral("/../resources/fonts/NotoSerifKR-Regular.ttf"),
        QStringLiteral("C:/Windows/Fonts/malgun.ttf"),
        QStringLiteral("C:/Windows/Fonts/malgunbd.ttf"),
        QStringLiteral("C:/Windows/Fonts/batang.ttc"),
        QStringLiteral("/System/Library/Fonts/Supplemental/NotoSansKR-Regular.otf"),
        QStringLiteral("/usr/share/fonts/truetype/noto/NotoSansKR-Regular.otf"),
        QStringLiteral("/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc"),
    };
}

namespace {

// A font file in a folder that the system's font database reads is known to
// the application already: adding it again reads and scans the whole file
// (a CJK collection holds ten faces) for nothing.
bool isSystemFontFile(const QString &path)
{
    const QString file = QFileInfo(path).canonicalFilePath();
    for (const QString &folder : QStandardPaths::standardLocations(QStandardPaths::FontsLocation)) {
        const QString root = QFileInfo(folder).canonicalFilePath();
        if (!root.isEmpty() && file.startsWith(root + QLatin1Char('/')))
            return true;
    }
    return false;
}

// Adds a font of the program's resources straight from the resource data,
// which lies in the program file: read through a file, the data would be
// copied whole (megabytes for a Korean face) before the font database reads
// only the tables it needs.
int addResourceFont(const QString &path)
{
    const QResource resource(path);
    if (!resource.isValid() || resource.compressionAlgorithm() != QResource::NoCompression)
        return QFontDatabase::addApplicationFont(path);
    const QByteArray data =
        QByteArray::fromRawData(reinterpret_cast<const char *>(resource.data()), qsizetype(resource.size()));
    return QFontDatabase::addApplicationFontFromData(data);
}

} // namespace

BxFontLoadResult preloadFonts()
{
    initBundledResources();
    BxFontLoadResult result;
    const QDir fontDir(QStringLiteral(":/fonts"));
    const QStringList entries = fontDir.entryList({ QStringLiteral("*.ttf"), QStringLiteral("*.otf") },
                                                  QDir::Files, QDir::Unsorted);
    result.bundledFiles = int(entries.size());
    for (const QString &entry : entries) {
        if (addResourceFont(fontDir.filePath(entry)) >= 0)
            ++result.added;
    }
    for (const QString &candidate : systemFontCandidates()) {
        if (QFile::exists(candidate) && !isSystemFontFile(candidate)
            && QFontDatabase::addApplicationFont(candidate) >= 0)
            ++result.added;
    }
    qInfo("Preloaded %d Korean font file(s) (%d bundled)", result.added, result.bundledFiles);
    QFont::insertSubstitution(QStringLiteral("JetBrains Mono"), QStringLiteral("Noto Sans KR"));
    return result;
}

void applyInterfaceFont()
{
    QFont font = QGuiApplication::font();
    font.setFamilies({ QStringLiteral("Noto Sans KR") });
    QGuiApplication::setFont(font);
}

QString chooseStartupLanguage(const QStringList &arguments)
{
    QString code = commandLineLanguage(arguments);
    if (!code.isEmpty())
        return code;
    QSettings settings;
    // -1 (or no value) means the user never chose a language: the system's
    // language is followed, on every start, until a choice is stored.
    bool isNumber = false;
    const int stored = settings.value(QStringLiteral("General/languageIndex")).toInt(&isNumber);
    if (isNumber && stored >= 0)
        return stored == 1 ? QStringLiteral("en") : QStringLiteral("ko");
    return QLocale::system().name().left(2);
}

} // namespace brixo::Pennix
