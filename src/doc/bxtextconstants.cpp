#include "doc/bxtextconstants.h"

#include <QCoreApplication>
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
} // namespace

bool installUiTranslator(const QString &languageCode)
{
    uiLanguage = QStringLiteral("ko");
    QCoreApplication *app = QCoreApplication::instance();
    if (installedTranslator) {
        QCoreApplication::removeTranslator(installedTranslator);
        delete installedTranslator.data();
    }
    installedTranslator = nullptr;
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
    return true;
}

QString currentUiLanguage()
{
    return uiLanguage;
}

} // namespace brixo::Doc
