#include "app/bxstartupwindow.h"

#include <QBasicTimer>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQmlIncubationController>
#include <QQmlIncubator>
#include <QQuickWindow>
#include <QTimerEvent>
#include <QUrl>

namespace brixo::Pennix {

namespace {

// How long one slice of object creation holds the GUI thread; between two
// slices the event loop runs, and the splash draws its next frame. Where a
// pass of the event loop takes long (a splash frame drawn slowly, waiting on
// its render thread), the slices grow with it, so that creation keeps at
// least three quarters of the thread.
constexpr int kSliceMs = 30;
constexpr int kLongestSliceMs = 250;
constexpr int kSliceShare = 3;

// Creates incubating objects slice by slice, one slice per pass of the event
// loop, for as long as objects are waiting.
class SliceIncubationController : public QObject, public QQmlIncubationController
{
protected:
    void incubatingObjectCountChanged(int count) override
    {
        if (count > 0 && !m_timer.isActive())
            m_timer.start(0, this);
        else if (count == 0)
            m_timer.stop();
    }

    void timerEvent(QTimerEvent *event) override
    {
        if (event->timerId() != m_timer.timerId())
            return;
        const qint64 away = m_sinceSlice.isValid() ? m_sinceSlice.elapsed() : 0;
        incubateFor(int(qBound(qint64(kSliceMs), away * kSliceShare, qint64(kLongestSliceMs))));
        m_sinceSlice.start();
    }

private:
    QBasicTimer m_timer;
    QElapsedTimer m_sinceSlice;
};

class WindowIncubator : public QQmlIncubator
{
public:
    explicit WindowIncubator(QEventLoop *loop)
        : QQmlIncubator(QQmlIncubator::Asynchronous)
        , m_loop(loop)
    {
    }

protected:
    void statusChanged(Status status) override
    {
        if (status == Ready || status == Error)
            m_loop->quit();
    }

private:
    QEventLoop *m_loop;
};

QString describe(const QList<QQmlError> &errors)
{
    QStringList lines;
    for (const QQmlError &error : errors)
        lines << error.toString();
    return lines.join(QLatin1Char('\n'));
}

} // namespace

QObject *showStartupSplash(QQmlEngine *engine)
{
    QQmlComponent component(engine);
    component.setData(QByteArrayLiteral("import brixo.Pennix\n"
                                        "BxSplashScreen {\n"
                                        "    objectName: \"splashWindow\"\n"
                                        "    versionText: \"v\" + Qt.application.version\n"
                                        "}\n"),
                      QUrl(QStringLiteral("qrc:/qml/StartupSplash.qml")));
    QObject *splash = component.create();
    if (!splash) {
        qWarning("the splash did not load: %s", qPrintable(describe(component.errors())));
        return nullptr;
    }
    QMetaObject::invokeMethod(splash, "showCentered");
    return splash;
}

QObject *createMainWindow(QQmlEngine *engine, const QUrl &url, QObject *splash, QString *errors)
{
    // The engine's own controller would create the window only in the idle
    // time of the splash's frames; this one gives creation the larger share.
    SliceIncubationController slices;
    QQmlIncubationController *previous = engine->incubationController();
    engine->setIncubationController(&slices);

    QEventLoop loop;
    WindowIncubator incubator(&loop);
    QQmlComponent component(engine, url, QQmlComponent::Asynchronous);
    auto startCreating = [&]() {
        if (component.isReady())
            component.create(incubator, engine->rootContext());
        if (!component.isLoading() && !incubator.isLoading())
            loop.quit();
    };
    if (component.isLoading())
        QObject::connect(&component, &QQmlComponent::statusChanged, &loop, startCreating);
    else
        startCreating();
    if (component.isLoading() || incubator.isLoading())
        loop.exec(QEventLoop::ExcludeUserInputEvents);

    QObject *window = incubator.isReady() ? incubator.object() : nullptr;
    if (!window && errors)
        *errors = describe(component.isError() ? component.errors() : incubator.errors());

    // Later creation (asynchronous loaders) goes by the window's frames again.
    auto *quickWindow = qobject_cast<QQuickWindow *>(window);
    engine->setIncubationController(quickWindow ? quickWindow->incubationController() : previous);
    if (window && splash)
        splash->setParent(window);
    return window;
}

} // namespace brixo::Pennix
