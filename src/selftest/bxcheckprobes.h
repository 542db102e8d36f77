#pragma once

#include <QColor>
#include <QPointF>
#include <QPointer>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <Qt>

#include <functional>

QT_BEGIN_NAMESPACE
class QObject;
class QQuickItem;
class QQuickWindow;
QT_END_NAMESPACE

// The small operations every self-test check is built from: waits that run the
// event loop until a condition holds, calls and reads by name, synthetic input
// and note-keeping comparisons. Every probe tolerates a missing target and
// answers a neutral value (false, -1, an empty text or list) for it.
namespace brixo::Pennix::SelfTest {

// Event processing. A pump handles what is pending; a poll step waits at most
// 20 ms for more.
void pump();
void pumpTimes(int count);
inline void pump4() { pumpTimes(4); }
inline void pump5() { pumpTimes(5); }
void pollStep();
bool pumpEventsFor(int limitMs); // always false
void settleAndRender(QQuickWindow *window);

// Waits: true as soon as the condition holds, false once the limit is over.
// Runs poll steps until the condition holds (true) or more than limitMs have
// passed (false). The condition is tested first, so one that already holds
// costs no event processing.
bool waitFor(int limitMs, const std::function<bool()> &condition);
bool waitUntilOpened(QObject *object, int limitMs);
bool waitUntilVisible(QObject *object, int limitMs);
bool waitUntilHidden(QObject *object, int limitMs);
bool waitUntilPopupOpened(const QPointer<QObject> &popup, int limitMs);
bool waitUntilPopupHidden(const QPointer<QObject> &popup, int limitMs);
bool waitUntilTaller(QObject *object, double baseline, int limitMs);
bool waitForShowImagesChange(QObject *object, bool previous, int limitMs);
bool waitForShowImagesEqual(QObject *object, bool wanted, int limitMs);
bool waitUntilDocTabsHidden(QObject *object, int limitMs);
bool waitUntilDocTabsShown(QObject *object, int limitMs);
bool waitForScrollRange(QObject *object, int limitMs);
bool waitForMaximizeButtonRect(QObject *object, int limitMs);
double settleProperty(QObject *object, const char *property, double target);

// Lookups by object name, recursively below root.
QObject *findObject(QObject *root, const QString &name);
QQuickItem *findQuickItem(QObject *root, const QString &name);
QObject *findChildNoting(QObject *root, const QString &name, QString &note);
QQuickItem *findItemInTree(QQuickItem *start, const QString &name);
QQuickItem *findTabDelegate(QQuickItem *root, int index);
QStringList visiblePopupNames(QObject *root);
int countItemsWithText(QObject *root, const QString &text);

// Calls and reads.
bool clickByName(QObject *root, const QString &name);
void clickByNameNoPump(QObject *root, const QString &name);
QString clickAndReadToast(QObject *toast, QObject *button);
QString invokeAndReadToast(QObject *toast, QObject *target, const char *method);
QString childStringProperty(QObject *root, const QString &name, const char *property);
int intPropertyOf(QObject *object, const char *property);
bool isShown(QObject *object);
double contentYOf(QObject *flickable);
double scrollTargetOf(QObject *styleGallery);
QString searchTermOf(QObject *object);
QObject *editorViewModelOf(QObject *object);
int modelCountOf(QObject *view);
QQuickItem *backgroundItemOf(QObject *control);
QString readWatermarkImagePath(QObject *viewModel);
QString themeModeOf(QObject *object);
QString keymapEntry(QObject *shortcutManager, const QString &actionId);
QString keymapEntryOrEmpty(QObject *shortcutManager, const QString &actionId);
bool activateShortcutIfSequence(QObject *root, const QString &name, const QString &sequence);
void reopenPopup(QObject *popup);
void saveSettingsNow(QObject *settingsDialog);
QString applyStartupTheme(QObject *root);
bool pullFromTable(QObject *chartDialog);
double askNextFontSize(QObject *fontSizeBox, double current, int direction);
int dropFileAndCount(QObject *editorView, QObject *root, const QString &url);
void goToPageAndPump(QObject *viewModel, int page);
void toggleBoldAndPump(QObject *viewModel);
void setPresetAndPump(QObject *object, const QString &preset);
bool firstPageHeaderRoundTrip(QObject *viewModel, QObject *dialog, QObject *checkBox, bool value);
bool allowRowBreakRoundTrip(QObject *viewModel, bool value);
QVariantList readComments(QObject *viewModel);
// Calls a QML function (or invokable taking and answering QVariant) by name
// with up to three arguments, directly; an invalid QVariant when it fails.
QVariant callQmlFunction(QObject *target, const char *function, const QVariantList &arguments = {});
QString firstSectionPlainText(QObject *viewModel);

// The canvas, through its invokable members.
void insertTextAndPump(QObject *canvas, const QString &text);
QString readPlainText(QObject *canvas);
QSizeF readLayoutPageSize(QObject *canvas);
QRectF readCaretRect(QObject *canvas);
int readCursorOffset(QObject *canvas);
QVariantMap readCharFormatSummary(QObject *canvas, int position);
QVariantMap readCanvasStats(QObject *canvas);
int columnBreakCount(QObject *canvas);
int documentStat(QObject *root, const QString &key);
bool pageImageIsRedAt(QObject *canvas, int x);
bool caretInsideView(QObject *canvas, QObject *view);
double caretDocumentY(QObject *canvas, QObject *scrollView);
bool containsHangul(const QString &text);

// Synthetic input, delivered at once; each pumps once afterwards.
void pressKey(QObject *target, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
void pressKeyWithText(QObject *target, int key, Qt::KeyboardModifiers modifiers, const QString &text);
void pressKeyRepeatedly(QObject *target, int key, int count);
// Types the text one key at a time, each key code the character's own.
void typeKeys(QObject *target, const QString &text);
void sendMouse(QQuickWindow *window, int type, const QPointF &position, Qt::MouseButton button,
               Qt::MouseButtons buttons);
void sendMouseAt(QQuickWindow *window, int type, const QPointF &position, Qt::MouseButtons buttons);
void sendWheel(QQuickWindow *window, const QPointF &position, int angleDelta, Qt::KeyboardModifiers modifiers);
void dragAcross(QQuickWindow *window, QQuickItem *item, double x1, double x2, double y);
void dragItemBy(QQuickWindow *window, QQuickItem *item, const QPointF &offset);
// Takes the pointer off the window: the real one, where the platform lets
// it be moved, to a corner of the screen outside the window, and the
// window's own idea of it, by a move outside and a leave. No item stays
// hovered, wherever the pointer was.
void movePointerOffWindow(QQuickWindow *window);
Qt::CursorShape hoverCursorShape(QQuickWindow *window, const QPointF &position, Qt::KeyboardModifiers modifiers);
Qt::CursorShape cursorShapeOver(QQuickWindow *window, QQuickItem *item);

// Note-keeping comparisons: each appends one entry on a mismatch only.
bool nearlyEqual(double a, double b);
void expectEqualInt(QStringList &notes, const QString &label, int got, int want);
void expectNear(QStringList &notes, const QString &label, double got, double want);

// Keeping the caret on screen while the page view scrolls.
struct ScrollFollow
{
    QObject *viewModel = nullptr;
    QObject *canvas = nullptr;
    QObject *scrollView = nullptr;
    double lineStep = 0;
};
void prepareScrollFollow(ScrollFollow &follow);
void expectCursorOffset(QStringList &notes, QObject *canvas, const QString &label, int want);
void expectCaretY(QStringList &notes, const ScrollFollow &follow, const QString &label, double want);
void expectCaretOnScreen(QStringList &notes, const ScrollFollow &follow, const QString &label, bool atBottom,
                         double x0, double wantedScroll);

// WCAG 2 relative luminance and contrast.
double linearChannel(double c);
double relativeLuminance(const QColor &colour);
double contrastRatio(const QColor &a, const QColor &b);
double contrastAgainstWhite(const QColor &colour);

// The lowest visible child below a reference item, and the corner radii of
// rounded rectangles, as the design audits measure them.
struct LowestItem
{
    QQuickItem *reference = nullptr;
    double bottom = 0;
    QString name;
};
void lowestItemVisitor(LowestItem &lowest, QQuickItem *item);

struct CornerRadiusAudit
{
    int rectangles = 0;
    int over = 0;
    QStringList notes;
    QSet<QQuickItem *> visited;
};
void cornerRadiusVisitor(CornerRadiusAudit &audit, QQuickItem *item);

} // namespace brixo::Pennix::SelfTest
