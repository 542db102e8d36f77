#pragma once

#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QSize>
#include <QWindow>
#include <QtQml/qqmlregistration.h>

namespace brixo::Ui {

// Gives a frameless top-level window back the behaviour of a framed one:
// resize borders, a caption area that the window system drags, a maximise
// button area, fullscreen, and manual move and resize operations for QML.
class BxFramelessHelper : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool fullscreen READ isFullscreen NOTIFY fullscreenChanged)
    Q_PROPERTY(bool resizable READ isResizable WRITE setResizable NOTIFY resizableChanged)
    Q_PROPERTY(QSize minimumSize READ minimumSize WRITE setMinimumSize NOTIFY minimumSizeChanged)
    Q_PROPERTY(QRect maximizeButtonRect READ maximizeButtonRect WRITE setMaximizeButtonRect NOTIFY maximizeButtonRectChanged)
    Q_PROPERTY(QRect controlsRect READ controlsRect WRITE setControlsRect NOTIFY controlsRectChanged)
    Q_PROPERTY(int titleBarHeight READ titleBarHeight WRITE setTitleBarHeight NOTIFY titleBarHeightChanged)
    Q_PROPERTY(bool windowActive READ isWindowActive NOTIFY windowActiveChanged)

public:
    // Results of the hit test; the numbers are the customary non-client codes.
    enum HitArea {
        HitClient = 1,
        HitCaption = 2,
        HitMaximizeButton = 9,
        HitLeft = 10,
        HitRight = 11,
        HitTop = 12,
        HitTopLeft = 13,
        HitTopRight = 14,
        HitBottom = 15,
        HitBottomLeft = 16,
        HitBottomRight = 17
    };
    Q_ENUM(HitArea)

    // Everything the hit test looks at. Positions and the client size are in
    // physical pixels; the two rectangles and the title-bar height are in
    // device-independent pixels and are scaled by `scale`.
    struct HitTestInput
    {
        QPoint pos;
        QSize clientSize;
        qreal scale = 1.0;
        bool fullscreen = false;
        bool maximized = false;
        bool resizable = true;
        int titleBarHeight = 44;
        QRect maximizeButtonRect;
        QRect controlsRect;
    };

    explicit BxFramelessHelper(QObject *parent = nullptr);
    ~BxFramelessHelper() override;

    static HitArea hitTest(const HitTestInput &input);

    bool isFullscreen() const { return m_fullscreen; }
    bool isResizable() const { return m_resizable; }
    void setResizable(bool resizable);
    QSize minimumSize() const { return m_minimumSize; }
    void setMinimumSize(const QSize &size);
    QRect maximizeButtonRect() const { return m_maximizeButtonRect; }
    void setMaximizeButtonRect(const QRect &rect);
    QRect controlsRect() const { return m_controlsRect; }
    void setControlsRect(const QRect &rect);
    int titleBarHeight() const { return m_titleBarHeight; }
    void setTitleBarHeight(int height);
    bool isWindowActive() const;

    QWindow *window() const { return m_window.data(); }

    Q_INVOKABLE void install(QObject *window);
    Q_INVOKABLE void startDrag(int screenX, int screenY);
    Q_INVOKABLE void updateDrag(int screenX, int screenY);
    Q_INVOKABLE void endDrag();
    Q_INVOKABLE void startResize(int edge, int screenX, int screenY);
    Q_INVOKABLE void updateResize(int screenX, int screenY);
    Q_INVOKABLE void endResize();
    Q_INVOKABLE void toggleFullscreen();
    Q_INVOKABLE void enterFullscreen();
    Q_INVOKABLE void exitFullscreen();
    Q_INVOKABLE void minimize();
    Q_INVOKABLE void toggleMaximize();
    Q_INVOKABLE void closeWindow();

    // Turns presses on the borders and the caption into window-system moves and
    // resizes, and handles the maximise-button area.
    bool eventFilter(QObject *watched, QEvent *event) override;

Q_SIGNALS:
    void fullscreenChanged();
    void resizableChanged();
    void minimumSizeChanged();
    void maximizeButtonRectChanged();
    void controlsRectChanged();
    void titleBarHeightChanged();
    void windowActiveChanged();
    void maximizeRequested();

private:
    HitArea hitTestWindow(const QPoint &localPos) const;
    void detach();

    QPointer<QWindow> m_window;
    bool m_dragging = false;
    bool m_resizing = false;
    bool m_fullscreen = false;
    bool m_resizable = true;
    bool m_maxButtonPressed = false;
    int m_resizeEdges = 0;
    QPoint m_dragOffset;
    QPoint m_resizeStart;
    QRect m_resizeStartGeometry;
    QRect m_normalGeometry;
    QSize m_minimumSize = QSize(480, 320);
    QRect m_maximizeButtonRect;
    QRect m_controlsRect;
    int m_titleBarHeight = 44;
    QMetaObject::Connection m_activeConnection;
};

} // namespace brixo::Ui
