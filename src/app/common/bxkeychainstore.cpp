#include "app/common/bxkeychainstore.h"

#include <QEventLoop>
#include <QHash>
#include <QTimer>

#include <functional>

#ifdef BX_HAVE_KEYCHAIN
#include <qt6keychain/keychain.h>
#endif

namespace brixo::Ai {

namespace {
const char kService[] = "brixo Pennix";
// A keychain that does not answer in time counts as unavailable for the rest
// of the run, so the interface waits on it once, briefly, and never again.
const int kTimeoutMs = 1000;
bool keychainUnresponsive = false;

QHash<QString, QString> &sessionSecrets()
{
    static QHash<QString, QString> secrets;
    return secrets;
}

#ifdef BX_HAVE_KEYCHAIN
// Runs a keychain job to its end and deletes it; false when it failed or timed
// out. `onSuccess` reads the job's result before it goes.
bool runJob(QKeychain::Job *job, const std::function<void(QKeychain::Job *)> &onSuccess = {})
{
    if (keychainUnresponsive) {
        delete job;
        return false;
    }
    job->setAutoDelete(false);
    QEventLoop loop;
    bool finished = false;
    QObject::connect(job, &QKeychain::Job::finished, &loop, [&finished, &loop] {
        finished = true;
        loop.quit();
    });
    QTimer::singleShot(kTimeoutMs, &loop, &QEventLoop::quit);
    job->start();
    if (!finished)
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    if (!finished) {
        keychainUnresponsive = true;
        // Late answers clean up after themselves.
        QObject::connect(job, &QKeychain::Job::finished, job, &QObject::deleteLater);
        return false;
    }
    const bool ok = job->error() == QKeychain::NoError;
    if (ok && onSuccess)
        onSuccess(job);
    job->deleteLater();
    return ok;
}
#endif
} // namespace

QString BxKeychainStore::read(const QString &name)
{
#ifdef BX_HAVE_KEYCHAIN
    auto *job = new QKeychain::ReadPasswordJob(QLatin1String(kService));
    job->setKey(name);
    QString secret;
    runJob(job, [&secret](QKeychain::Job *finishedJob) {
        secret = static_cast<QKeychain::ReadPasswordJob *>(finishedJob)->textData();
    });
    if (!secret.isEmpty())
        return secret;
#endif
    return sessionSecrets().value(name);
}

bool BxKeychainStore::write(const QString &name, const QString &secret)
{
#ifdef BX_HAVE_KEYCHAIN
    auto *job = new QKeychain::WritePasswordJob(QLatin1String(kService));
    job->setKey(name);
    job->setTextData(secret);
    if (runJob(job)) {
        sessionSecrets().remove(name);
        return true;
    }
#endif
    sessionSecrets().insert(name, secret);
    return false;
}

void BxKeychainStore::remove(const QString &name)
{
    sessionSecrets().remove(name);
#ifdef BX_HAVE_KEYCHAIN
    auto *job = new QKeychain::DeletePasswordJob(QLatin1String(kService));
    job->setKey(name);
    runJob(job);
#endif
}

} // namespace brixo::Ai
