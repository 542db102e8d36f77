// Rules for the source tree as a whole, read from the files themselves.

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QtTest>

#include "bxversion.h"

namespace {

// Every file below `folder` (relative to the source tree) whose name ends in
// one of `suffixes`, as paths relative to the source tree.
QStringList sourceFiles(const QString &folder, const QStringList &suffixes)
{
    const QString root = QStringLiteral(BX_SOURCE_DIR "/");
    QStringList files;
    QDirIterator it(root + folder, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        for (const QString &suffix : suffixes) {
            if (path.endsWith(suffix)) {
                files.append(path.mid(root.size()));
                break;
            }
        }
    }
    files.sort();
    return files;
}

QByteArray readSource(const QString &relative)
{
    QFile file(QStringLiteral(BX_SOURCE_DIR "/") + relative);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class tst_SourceRules : public QObject
{
    Q_OBJECT

private slots:
    // The version is written once, in the project() call; code that shows
    // or checks it takes it from the build.
    void versionIsWrittenOnce()
    {
        const QByteArray quoted = QByteArray("\"") + BX_VERSION + '"';
        const QByteArray prefixed = QByteArray("\"v") + BX_VERSION + '"';
        QStringList found;
        const QStringList files = sourceFiles(QStringLiteral("src"), { ".cpp", ".h", ".qml", ".js", ".in" })
            + sourceFiles(QStringLiteral("qml"), { ".qml", ".js" });
        QVERIFY(files.size() > 100);
        for (const QString &file : files) {
            const QByteArray text = readSource(file);
            if (text.contains(quoted) || text.contains(prefixed))
                found.append(file);
        }
        QVERIFY2(found.isEmpty(), qPrintable(QStringLiteral("the version written out in: ") + found.join(", ")));
        QVERIFY(readSource(QStringLiteral("CMakeLists.txt")).contains(QByteArray("VERSION ") + BX_VERSION));
    }

    // The model sits below the ZIP layer: the ZIP layer hands the model the
    // parts it keeps, and the model neither includes the package code nor
    // builds any of it into its library.
    void modelStandsBelowThePackageLayer()
    {
        static const QRegularExpression include(QStringLiteral("^\\s*#\\s*include\\s*[\"<]package/"),
                                                QRegularExpression::MultilineOption);
        QStringList found;
        const QStringList files = sourceFiles(QStringLiteral("src/doc"), { ".cpp", ".h" });
        QVERIFY(files.size() > 20);
        for (const QString &file : files) {
            if (include.match(QString::fromUtf8(readSource(file))).hasMatch())
                found.append(file);
        }
        for (const QString &file : sourceFiles(QStringLiteral("src/doc"), { ".cmake", "CMakeLists.txt" })) {
            if (readSource(file).contains("src/package"))
                found.append(file);
        }
        QVERIFY2(found.isEmpty(), qPrintable(QStringLiteral("the model reaches into the package layer: ")
                                              + found.join(", ")));
    }
};

QTEST_GUILESS_MAIN(tst_SourceRules)
#include "tst_sourcerules.moc"
