#include "doc/bxtextconstants.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QPointer>
#include <QTranslator>

namespace brixo::Doc {

const QStringList borderStyleNames{QStringLiteral("none"), QStringLiteral("solid"),
                                   QStringLiteral("dotted"), QStringLiteral("dashed"),
                                   QStringLiteral("double")};

const QString extensionNamespaceUri = QStringLiteral("https://brixo.kr/ns/doc/1.0");

namespace {
QString uiLanguage = QStringLiteral("ko");
// The one interface translator installed by installUiTranslator; the
// application object is its parent, so it may already be gone at exit.
QPointer<QTranslator> installedTranslator;
// Qt's own texts (standard buttons, the print, file and colour dialogs) in
// the same language, from the translations installed with Qt and, for the
// texts Qt's catalogue lacks, from ours.
QList<QPointer<QTranslator>> installedQtTranslators;

void removeTranslator(QPointer<QTranslator> &translator)
{
    if (translator) {
        QCoreApplication::removeTranslator(translator);
        delete translator.data();
    }
    translator = nullptr;
}

// "qt_<code>" names Qt's catalogues of every module (qtbase, qtdeclarative
// and the rest) for the language; a Qt installed without them leaves Qt's
// texts in English. With ours, the catalogue of our own is loaded too: the
// interface, when it stays in its own Korean, has no translator of its own,
// and the texts of Qt's dialogs shown in it are Korean all the same.
void installQtTranslators(QCoreApplication *app, const QString &code, bool withOurs)
{
    const std::pair<QString, QString> catalogues[] = {
        {QStringLiteral("qt_") + code, QLibraryInfo::path(QLibraryInfo::TranslationsPath)},
        {QStringLiteral("brixo_Pennix_") + code, QStringLiteral(":/translations")}};
    for (const auto &[name, folder] : catalogues) {
        if (!withOurs && folder.startsWith(QLatin1Char(':')))
            continue;
        auto *translator = new QTranslator(app);
        translator->setObjectName(QStringLiteral("qtTranslation"));
        if (!translator->load(name, folder)) {
            delete translator;
            continue;
        }
        QCoreApplication::installTranslator(translator);
        installedQtTranslators.append(translator);
    }
}
} // namespace

bool installUiTranslator(const QString &languageCode)
{
    uiLanguage = QStringLiteral("ko");
    QCoreApplication *app = QCoreApplication::instance();
    removeTranslator(installedTranslator);
    for (QPointer<QTranslator> &translator : installedQtTranslators)
        removeTranslator(translator);
    installedQtTranslators.clear();
    // Without an application object there is nothing to install into.
    if (!app)
        return false;

    const QString code = languageCode.left(2);
    auto *translator = new QTranslator(app);
    if (code.isEmpty()
        || !translator->load(QStringLiteral("brixo_Pennix_") + code, QStringLiteral(":/translations"))) {
        delete translator;
        installQtTranslators(app, uiLanguage, true);
        return false;
    }
    QCoreApplication::installTranslator(translator);
    installedTranslator = translator;
    uiLanguage = code;
    installQtTranslators(app, code, false);
    return true;
}

QString currentUiLanguage()
{
    return uiLanguage;
}

} // namespace brixo::Doc
