/*
 * Watches one QWindow through an event filter and classifies each left press by position:
 * hitTestWindow collects the window's state, hitTest picks the area, and eventFilter asks the
 * window system for a move or resize or arms the maximise button. Separately, QML can move or
 * resize by hand with a start, update and end call in screen coordinates; updates without a start
 * are ignored. Fullscreen entered here is tracked in m_fullscreen, which blocks the start of
 * manual operations and makes the whole window client area.
 */
#include "app/window/bxframelesshelper.h"

#include <QMouseEvent>
#include <QScreen>
#include <QWindow>

#include <cmath>

namespace brixo::Ui {

namespace {
// Bit values for the edge argument of startResize, added for corners: 5 is top left. They are not
// the Qt::Edge numbers, where TopEdge is 1 and LeftEdge is 2, so the two sets must not be mixed.
const int kEdgeLeft = 1;
const int kEdgeRight = 2;
const int kEdgeTop = 4;
const int kEdgeBottom = 8;
// Part of the window that always stays reachable on screen while moving.
const int kKeepVisible = 40;

int scaled(int value, qreal scale)
{
    // Halves go away from zero, like lround.
    return int(std::lround(double(value) * scale));
}

// The rectangle comes in device-independent pixels and the point in physical ones. Each edge is
// scaled and rounded on its own, so a left edge of 10 at scale 1.25 becomes 12.5 and then 13.
bool insideScaled(const QRect &rect, qreal scale, int x, int y)
{
    const int l = scaled(rect.left(), scale);
    const int r = scaled(rect.right(), scale);
    const int t = scaled(rect.top(), scale);
    const int b = scaled(rect.bottom(), scale);
    return l <= x && x < r && t <= y && y < b;
}

// Areas that are not borders give an empty set, which eventFilter takes to mean that the press is
// no resize.
Qt::Edges toQtEdges(BxFramelessHelper::HitArea area)
{
    switch (area) {
    case BxFramelessHelper::HitLeft: return Qt::LeftEdge;
    case BxFramelessHelper::HitRight: return Qt::RightEdge;
    case BxFramelessHelper::HitTop: return Qt::TopEdge;
    case BxFramelessHelper::HitBottom: return Qt::BottomEdge;
    case BxFramelessHelper::HitTopLeft: return Qt::TopEdge | Qt::LeftEdge;
    case BxFramelessHelper::HitTopRight: return Qt::TopEdge | Qt::RightEdge;
    case BxFramelessHelper::HitBottomLeft: return Qt::BottomEdge | Qt::LeftEdge;
    case BxFramelessHelper::HitBottomRight: return Qt::BottomEdge | Qt::RightEdge;
    default: return {};
    }
}
} // namespace

BxFramelessHelper::BxFramelessHelper(QObject *parent)
    : QObject(parent)
{
}

BxFramelessHelper::~BxFramelessHelper()
{
    detach();
}

// Also runs at the start of install, so at most one window is watched and activeChanged is never
// connected twice. m_window is a QPointer and is already null if the window was destroyed first.
void BxFramelessHelper::detach()
{
    if (m_activeConnection)
        QObject::disconnect(m_activeConnection);
    if (m_window)
        m_window->removeEventFilter(this);
    m_window.clear();
}

BxFramelessHelper::HitArea BxFramelessHelper::hitTest(const HitTestInput &in)
{
    if (in.fullscreen)
        return HitClient;
    const int x = in.pos.x();
    const int y = in.pos.y();
    const int w = in.clientSize.width();
    const int h = in.clientSize.height();
    // At scale 1.5 the border is 9 pixels and a title bar of 44 becomes a band of 66.
    const int border = int(std::lround(6.0 * in.scale));
    const int band = int(std::lround(double(in.titleBarHeight) * in.scale));

    // A maximised or fixed-size window has no resize borders, so its topmost pixels fall through
    // to the caption tests. Corners are tested before sides, because a corner point also satisfies
    // the side tests and would otherwise resize in one direction only.
    if (!in.maximized && in.resizable) {
        if (y < border && x < border)
            return HitTopLeft;
        if (y < border && x >= w - border)
            return HitTopRight;
        if (y >= h - border) {
            if (x < border)
                return HitBottomLeft;
            if (x >= w - border)
                return HitBottomRight;
        }
        if (x < border)
            return HitLeft;
        if (x >= w - border)
            return HitRight;
        if (y < border)
            return HitTop;
        if (y >= h - border)
            return HitBottom;
    }
    if (y >= band)
        return HitClient;
    // Tested before the controls rectangle, so the button wins where the two overlap; the other
    // order would report it as plain client area. An empty rectangle means no button is set.
    if (!in.maximizeButtonRect.isEmpty() && insideScaled(in.maximizeButtonRect, in.scale, x, y))
        return HitMaximizeButton;
    if (!in.controlsRect.isEmpty())
        return insideScaled(in.controlsRect, in.scale, x, y) ? HitClient : HitCaption;
    // With no controls rectangle set, a strip at the right end of the band is kept for buttons: in
    // a window 1000 wide, x = 701 is client and x = 700 is still caption.
    return x > w - 300 ? HitClient : HitCaption;
}

// Needs a window; eventFilter checks m_window before calling this.
BxFramelessHelper::HitArea BxFramelessHelper::hitTestWindow(const QPoint &localPos) const
{
    HitTestInput in;
    // Qt hands out device-independent coordinates, so no scaling is needed here.
    in.pos = localPos;
    in.clientSize = m_window->size();
    in.scale = 1.0;
    // The window's own state is asked as well, so fullscreen entered without enterFullscreen also
    // switches off borders and caption.
    in.fullscreen = m_fullscreen || (m_window->windowStates() & Qt::WindowFullScreen);
    in.maximized = m_window->windowStates() & Qt::WindowMaximized;
    in.resizable = m_resizable;
    in.titleBarHeight = m_titleBarHeight;
    in.maximizeButtonRect = m_maximizeButtonRect;
    in.controlsRect = m_controlsRect;
    return hitTest(in);
}

// Like the other property setters here, returns before the signal when nothing changes, so a
// binding that writes the same value back ends here.
void BxFramelessHelper::setResizable(bool resizable)
{
    if (m_resizable == resizable)
        return;
    m_resizable = resizable;
    Q_EMIT resizableChanged();
}

void BxFramelessHelper::setMinimumSize(const QSize &size)
{
    if (m_minimumSize == size)
        return;
    m_minimumSize = size;
    Q_EMIT minimumSizeChanged();
}

void BxFramelessHelper::setMaximizeButtonRect(const QRect &rect)
{
    if (m_maximizeButtonRect == rect)
        return;
    m_maximizeButtonRect = rect;
    Q_EMIT maximizeButtonRectChanged();
}

void BxFramelessHelper::setControlsRect(const QRect &rect)
{
    if (m_controlsRect == rect)
        return;
    m_controlsRect = rect;
    Q_EMIT controlsRectChanged();
}

void BxFramelessHelper::setTitleBarHeight(int height)
{
    if (m_titleBarHeight == height)
        return;
    m_titleBarHeight = height;
    Q_EMIT titleBarHeightChanged();
}

bool BxFramelessHelper::isWindowActive() const
{
    // Before install, or after the window is gone, the answer is true, so QML shows the active
    // look by default.
    if (!m_window)
        return true;
    return m_window->isActive();
}

void BxFramelessHelper::install(QObject *window)
{
    QWindow *w = qobject_cast<QWindow *>(window);
    // Detaching comes before the null check, so passing null or an object that is not a QWindow
    // simply releases the previous window.
    detach();
    if (!w)
        return;
    m_window = w;
    // The window system takes over moves and resizes where it can; the event
    // filter turns presses on the borders and the caption into those requests.
    w->installEventFilter(this);
    m_activeConnection = connect(w, &QWindow::activeChanged, this, &BxFramelessHelper::windowActiveChanged);
    // isWindowActive now answers for another window, so bindings must read it again even though no
    // activation took place.
    Q_EMIT windowActiveChanged();
}

bool BxFramelessHelper::eventFilter(QObject *watched, QEvent *event)
{
    if (!m_window || watched != m_window.data())
        return QObject::eventFilter(watched, event);

    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto *me = static_cast<QMouseEvent *>(event);
        if (me->button() != Qt::LeftButton)
            break;
        const HitArea area = hitTestWindow(me->position().toPoint());
        if (area == HitMaximizeButton) {
            // The press is consumed and only remembered. The toggle waits for a release over the
            // same button, so sliding off before letting go cancels it.
            m_maxButtonPressed = true;
            return true;
        }
        // The result is false where the platform cannot start a system move; the press then goes
        // on to the window as usual. The resize below works the same way.
        if (area == HitCaption)
            return m_window->startSystemMove();
        const Qt::Edges edges = toQtEdges(area);
        if (edges)
            return m_window->startSystemResize(edges);
        break;
    }
    case QEvent::MouseButtonDblClick: {
        // The window system's caption maximises and restores on a double click.
        auto *me = static_cast<QMouseEvent *>(event);
        if (me->button() == Qt::LeftButton && hitTestWindow(me->position().toPoint()) == HitCaption) {
            // Queued so that the window state changes after this event has been delivered, not
            // from inside the filter.
            QMetaObject::invokeMethod(this, &BxFramelessHelper::toggleMaximize, Qt::QueuedConnection);
            return true;
        }
        break;
    }
    case QEvent::MouseButtonRelease: {
        auto *me = static_cast<QMouseEvent *>(event);
        if (me->button() != Qt::LeftButton || !m_maxButtonPressed)
            break;
        // Cleared wherever the release lands, so a cancelled press cannot make a later release
        // toggle the window.
        m_maxButtonPressed = false;
        if (hitTestWindow(me->position().toPoint()) == HitMaximizeButton) {
            QMetaObject::invokeMethod(this, &BxFramelessHelper::toggleMaximize, Qt::QueuedConnection);
            return true;
        }
        break;
    }
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

void BxFramelessHelper::startDrag(int screenX, int screenY)
{
    if (!m_window || m_fullscreen)
        return;
    m_dragging = true;
    const QPoint topLeft = m_window->geometry().topLeft();
    // Keeps the pointer's distance from the window's corner. With the window at (420, 280) and the
    // pointer at (500, 300) it is (80, 20), so a pointer at (600, 310) later puts the window at
    // (520, 290).
    m_dragOffset = QPoint(screenX - topLeft.x(), screenY - topLeft.y());
}

void BxFramelessHelper::updateDrag(int screenX, int screenY)
{
    if (!m_dragging || !m_window)
        return;
    int x = screenX - m_dragOffset.x();
    int y = screenY - m_dragOffset.y();
    if (QScreen *screen = m_window->screen()) {
        const QRect a = screen->availableGeometry();
        // On a screen spanning x 0 to 1919, a window 800 wide may go from -760 to 1879, which
        // leaves a strip to grab on either side. Its top may not rise above the available area,
        // which keeps the title bar in reach.
        x = qMax(a.left() + kKeepVisible - m_window->width(), qMin(x, a.right() - kKeepVisible));
        y = qMax(a.top(), qMin(y, a.bottom() - kKeepVisible));
    }
    m_window->setPosition(x, y);
}

void BxFramelessHelper::endDrag()
{
    m_dragging = false;
}

void BxFramelessHelper::startResize(int edge, int screenX, int screenY)
{
    if (!m_window || m_fullscreen || !m_resizable)
        return;
    m_resizeEdges = edge;
    m_resizing = true;
    m_resizeStart = QPoint(screenX, screenY);
    // Updates are computed from this snapshot and not from the previous step, so errors do not add
    // up and returning the pointer to its start gives back the original geometry.
    m_resizeStartGeometry = QRect(m_window->position(), m_window->size());
}

void BxFramelessHelper::updateResize(int screenX, int screenY)
{
    if (!m_resizing || !m_window)
        return;
    QRect r = m_resizeStartGeometry;
    const int dx = screenX - m_resizeStart.x();
    const int dy = screenY - m_resizeStart.y();
    // setLeft and setTop leave the opposite edge in place, so a left drag with dx = -30 widens the
    // window by 30. A corner has two bits set and passes through two of these branches.
    if (m_resizeEdges & kEdgeLeft)
        r.setLeft(r.left() + dx);
    if (m_resizeEdges & kEdgeRight)
        r.setRight(r.right() + dx);
    if (m_resizeEdges & kEdgeTop)
        r.setTop(r.top() + dy);
    if (m_resizeEdges & kEdgeBottom)
        r.setBottom(r.bottom() + dy);
    if (r.width() < m_minimumSize.width())
        r.setWidth(m_minimumSize.width());
    if (r.height() < m_minimumSize.height())
        r.setHeight(m_minimumSize.height());
    if (QScreen *screen = m_window->screen()) {
        const QRect a = screen->availableGeometry();
        r.setLeft(qMax(r.left(), a.left() + kKeepVisible - r.width()));
        r.setTop(qMax(r.top(), a.top()));
        r.setRight(qMin(r.right(), a.right() - kKeepVisible + r.width()));
        r.setBottom(qMin(r.bottom(), a.bottom()));
    }
    m_window->setGeometry(r);
}

void BxFramelessHelper::endResize()
{
    m_resizing = false;
}

void BxFramelessHelper::toggleFullscreen()
{
    if (!m_window)
        return;
    if (m_fullscreen)
        exitFullscreen();
    else
        enterFullscreen();
}

void BxFramelessHelper::enterFullscreen()
{
    if (!m_window || m_fullscreen)
        return;
    // Must be read before showFullScreen, since afterwards the window would report its fullscreen
    // geometry.
    m_normalGeometry = QRect(m_window->position(), m_window->size());
    m_fullscreen = true;
    m_window->showFullScreen();
    Q_EMIT fullscreenChanged();
}

void BxFramelessHelper::exitFullscreen()
{
    // Leaves only a fullscreen state that enterFullscreen set; one entered by other means is not
    // touched.
    if (!m_window || !m_fullscreen)
        return;
    m_fullscreen = false;
    m_window->showNormal();
    if (m_normalGeometry.isValid())
        m_window->setGeometry(m_normalGeometry);
    Q_EMIT fullscreenChanged();
}

void BxFramelessHelper::minimize()
{
    if (m_window)
        m_window->showMinimized();
}

void BxFramelessHelper::toggleMaximize()
{
    if (!m_window)
        return;
    // Asks the window instead of keeping a flag, so the toggle stays right after the user or the
    // system maximises or restores it.
    if (m_window->windowStates() & Qt::WindowMaximized)
        m_window->showNormal();
    else
        m_window->showMaximized();
}

void BxFramelessHelper::closeWindow()
{
    if (m_window)
        m_window->close();
}

} // namespace brixo::Ui
