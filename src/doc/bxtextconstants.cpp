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
// Qt's own texts (standard buttons, the print and file dialogs) in the same
// language, from the translations installed with Qt.
QPointer<QTranslator> installedQtTranslator;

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
// texts in English.
void installQtTranslator(QCoreApplication *app, const QString &code)
{
    auto *translator = new QTranslator(app);
    translator->setObjectName(QStringLiteral("qtTranslation"));
    if (!translator->load(QStringLiteral("qt_") + code, QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return;
    }
    QCoreApplication::installTranslator(translator);
    installedQtTranslator = translator;
}
} // namespace

bool installUiTranslator(const QString &languageCode)
{
    uiLanguage = QStringLiteral("ko");
    QCoreApplication *app = QCoreApplication::instance();
    removeTranslator(installedTranslator);
    removeTranslator(installedQtTranslator);
    // Without an application object there is nothing to install into.
    if (!app)
        return false;

    const QString code = languageCode.left(2);
    auto *translator = new QTranslator(app);
    if (code.isEmpty()
        || !translator->load(QStringLiteral("brixo_Pennix_") + code, QStringLiteral(":/translations"))) {
        delete translator;
        return false;
    }
    QCoreApplication::installTranslator(translator);
    installedTranslator = translator;
    uiLanguage = code;
    installQtTranslator(app, code);
    return true;
}

QString currentUiLanguage()
{
    return uiLanguage;
}

} // namespace brixo::Doc
