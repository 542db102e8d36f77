/*
 * Drives a live Qt Quick window from within its own process and reads back how it reacted. Objects
 * are found by object name, then acted on by invoking their methods and signals by name or by
 * sending them key, mouse and wheel events; the event loop is run so that the effects land, and
 * the outcome is read through properties. Calls by name give no compile-time check, so a renamed
 * property or method shows up as a default value. Expectation helpers add a line to a list of
 * notes on a mismatch, while the structs passed by reference carry measurements from one call to
 * the next.
 */
#include "selftest/bxcheckprobes.h"
#include "selftest/bxselftestprobes.h"
#include "selftest/bxselftestsupport.h"
#include "selftest/bxselftesttextaudit.h"

#include "doc/bxdocument.h"
#include "doc/bxparagraph.h"
#include "doc/bxsection.h"
#include "ui/bxeditorviewmodel.h"

#include <QCoreApplication>
#include <QCursor>
#include <QElapsedTimer>
#include <QImage>
#include <QJSValue>
#include <QKeyEvent>
#include <QMetaObject>
#include <QMouseEvent>
#include <QPointingDevice>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQmlExpression>
#include <QQuickItem>
#include <QQuickWindow>
#include <QScreen>
#include <QSet>
#include <QUrl>
#include <QWheelEvent>

#include <cmath>
#include <functional>

namespace brixo::Pennix::SelfTest {

// Runs the event loop until `condition` holds or the limit has passed. A condition that already
// holds returns true without handling a single event. The limit can be overrun by the length of
// one poll, because the clock is looked at only between polls.
bool waitFor(int limitMs, const std::function<bool()> &condition)
{
    QElapsedTimer clock;
    clock.start();
    for (;;) {
        // Tested ahead of the clock, so a condition that came true during the last poll still
        // counts even when that poll ran past the limit.
        if (condition())
            return true;
        if (clock.elapsed() > limitMs)
            return false;
        pollStep();
    }
}

namespace {

// A null object and a missing property both read as false, so false alone doesn't prove that the
// property exists.
bool boolProperty(QObject *object, const char *name)
{
    return object && object->property(name).toBool();
}

// The types must match the method's signature exactly, and a QML function with untyped parameters
// takes and returns QVariant. `arg` is passed on only with `withArg` set, since an invalid
// QVariant is itself a possible argument. A null target or a failed call gives an invalid result.
QVariant callReturning(QObject *target, const char *method, Qt::ConnectionType type, const QVariant &arg = {},
                       bool withArg = false)
{
    QVariant result;
    if (!target)
        return result;
    if (withArg)
        QMetaObject::invokeMethod(target, method, type, Q_RETURN_ARG(QVariant, result), Q_ARG(QVariant, arg));
    else
        QMetaObject::invokeMethod(target, method, type, Q_RETURN_ARG(QVariant, result));
    return result;
}

// For methods declared to return QVariantMap itself; a function returning QVariant doesn't match
// this signature and leaves the map empty. The direct connection makes the result available on
// return.
QVariantMap callMap(QObject *target, const char *method)
{
    QVariantMap result;
    if (target)
        QMetaObject::invokeMethod(target, method, Qt::DirectConnection, Q_RETURN_ARG(QVariantMap, result));
    return result;
}

QPointF globalOf(QQuickWindow *window, const QPointF &position)
{
    return window->mapToGlobal(position);
}

} // namespace

void pump()
{
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void pumpTimes(int count)
{
    runEventPasses(count);
}

// The 20 ms are an upper bound and not a sleep: the call returns as soon as the queue is empty.
// Loops built on it therefore poll without pausing, and a steady stream of events can't hold them
// much longer than that per step.
void pollStep()
{
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

// Spends the whole time handling events, with no condition to end it early. The result is false
// whatever happens, and a limit of 0 still runs a step.
bool pumpEventsFor(int limitMs)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() <= limitMs)
        pollStep();
    return false;
}

// Grabbing the window forces a frame to be rendered on the spot; the image itself is dropped. The
// passes before it let pending changes reach the scene, those after it handle what rendering has
// posted. A null window still gets the event passes.
void settleAndRender(QQuickWindow *window)
{
    pump5();
    if (window)
        window->grabWindow();
    pump5();
}

// For a Qt Quick Controls popup, "opened" turns true only when the enter transition has finished,
// later than "visible" does.
bool waitUntilOpened(QObject *object, int limitMs)
{
    return waitFor(limitMs, [object]() { return boolProperty(object, "opened"); });
}

bool waitUntilVisible(QObject *object, int limitMs)
{
    return waitFor(limitMs, [object]() { return boolProperty(object, "visible"); });
}

// A null object can't satisfy this and runs into the time limit, whereas waitUntilPopupHidden
// takes a vanished popup as hidden.
bool waitUntilHidden(QObject *object, int limitMs)
{
    return waitFor(limitMs, [object]() { return object && !object->property("visible").toBool(); });
}

// The popup may be destroyed by the events handled while waiting. The QPointer is captured by
// reference and turns null then, which ends the wait at once, so true means opened or gone and the
// caller has to tell the two apart.
bool waitUntilPopupOpened(const QPointer<QObject> &popup, int limitMs)
{
    return waitFor(limitMs, [&popup]() { return !popup || popup->property("opened").toBool(); });
}

bool waitUntilPopupHidden(const QPointer<QObject> &popup, int limitMs)
{
    return waitFor(limitMs, [&popup]() { return !popup || !popup->property("visible").toBool(); });
}

// The comparison is strict: with a baseline of 40 a height of 40 keeps waiting.
bool waitUntilTaller(QObject *object, double baseline, int limitMs)
{
    return waitFor(limitMs, [=]() { return object && object->property("height").toDouble() > baseline; });
}

bool waitForShowImagesChange(QObject *object, bool previous, int limitMs)
{
    return waitFor(limitMs, [=]() { return object && object->property("showImages").toBool() != previous; });
}

bool waitForShowImagesEqual(QObject *object, bool wanted, int limitMs)
{
    return waitFor(limitMs, [=]() { return object && object->property("showImages").toBool() == wanted; });
}

bool waitUntilDocTabsHidden(QObject *object, int limitMs)
{
    return waitFor(limitMs, [=]() { return object && !object->property("docTabsVisible").toBool(); });
}

bool waitUntilDocTabsShown(QObject *object, int limitMs)
{
    return waitFor(limitMs, [=]() { return boolProperty(object, "docTabsVisible"); });
}

bool waitForScrollRange(QObject *object, int limitMs)
{
    return waitFor(limitMs, [=]() { return object && object->property("scrollRange").toDouble() > 0; });
}

// QRectF counts as empty while its width or height is zero or less, so the wait lasts until the
// rectangle has a real area.
bool waitForMaximizeButtonRect(QObject *object, int limitMs)
{
    return waitFor(limitMs, [=]() { return object && !object->property("maximizeButtonRect").toRectF().isEmpty(); });
}

double settleProperty(QObject *object, const char *property, double target)
{
    auto read = [=]() { return object ? object->property(property).toDouble() : 0.0; };
    waitFor(10000, [&]() { return std::abs(read() - target) <= 0.6; });
    return read();
}

// The search follows QObject parentage below `root`; `root` itself is not a candidate. Items that
// only have a visual parent are missed here, which is why findTabDelegate walks childItems()
// instead.
QObject *findObject(QObject *root, const QString &name)
{
    return root ? root->findChild<QObject *>(name) : nullptr;
}

QQuickItem *findQuickItem(QObject *root, const QString &name)
{
    return root ? root->findChild<QQuickItem *>(name) : nullptr;
}

// Appends to `note` without clearing it, so several lookups can gather their misses in one string,
// such as "no a;no b;".
QObject *findChildNoting(QObject *root, const QString &name, QString &note)
{
    QObject *found = findObject(root, name);
    if (!found)
        note += QStringLiteral("no %1;").arg(name);
    return found;
}

QQuickItem *findItemInTree(QQuickItem *start, const QString &name)
{
    return findItemByName(start, name);
}

// Depth-first search of the visual tree, `root` included, returning the first match.
QQuickItem *findTabDelegate(QQuickItem *root, int index)
{
    if (!root)
        return nullptr;
    const QVariant index_ = root->property("index");
    // The index alone is not enough, as other delegates have one too; "modelData" and "isActive"
    // must exist as well. The validity test on the index keeps an item without one from matching
    // index 0, since an invalid QVariant converts to 0.
    if (root->property("modelData").isValid() && root->property("isActive").isValid() && index_.isValid()
        && index_.toInt() == index)
        return root;
    const QList<QQuickItem *> children = root->childItems();
    for (QQuickItem *child : children) {
        if (QQuickItem *found = findTabDelegate(child, index))
            return found;
    }
    return nullptr;
}

// Popups are QObjects and not items, so a search for QQuickItem would miss them. The class is
// compared by name because its header is private to Qt. A visible popup without an object name
// adds an empty string, so the list's length still counts it.
QStringList visiblePopupNames(QObject *root)
{
    QStringList names;
    if (!root)
        return names;
    const QList<QObject *> all = root->findChildren<QObject *>();
    for (QObject *object : all) {
        if (object->inherits("QQuickPopup") && object->property("visible").toBool())
            names.append(object->objectName());
    }
    return names;
}

// Counts exact matches only, and hidden items count as well. `root` itself is left out.
int countItemsWithText(QObject *root, const QString &text)
{
    if (!root)
        return 0;
    int count = 0;
    const QList<QQuickItem *> items = root->findChildren<QQuickItem *>();
    for (QQuickItem *item : items) {
        const QVariant value = item->property("text");
        if (value.isValid() && value.toString() == text)
            ++count;
    }
    return count;
}

// Emits the button's "clicked" signal directly, with no hit test, so a hidden or disabled button
// reacts too. True means that the object was found, not that a handler did anything.
bool clickByName(QObject *root, const QString &name)
{
    QObject *object = findObject(root, name);
    if (!object)
        return false;
    QMetaObject::invokeMethod(object, "clicked", Qt::AutoConnection);
    pump();
    return true;
}

// Leaves whatever the click handlers post in the queue, so the caller can look at the state before
// those events run.
void clickByNameNoPump(QObject *root, const QString &name)
{
    if (QObject *object = findObject(root, name))
        QMetaObject::invokeMethod(object, "clicked", Qt::AutoConnection);
}

QString clickAndReadToast(QObject *toast, QObject *button)
{
    if (!toast)
        return QString();
    // Cleared first, so that a message left from an earlier action can't be taken for the answer
    // to this click. An empty result then means that no new message was set by the end of the
    // pump.
    toast->setProperty("lastMessage", QString());
    if (button)
        QMetaObject::invokeMethod(button, "clicked", Qt::AutoConnection);
    pump();
    return toast->property("lastMessage").toString();
}

QString invokeAndReadToast(QObject *toast, QObject *target, const char *method)
{
    if (!toast)
        return QString();
    toast->setProperty("lastMessage", QString());
    if (target)
        QMetaObject::invokeMethod(target, method, Qt::AutoConnection);
    pump();
    return toast->property("lastMessage").toString();
}

QString childStringProperty(QObject *root, const QString &name, const char *property)
{
    QObject *object = findObject(root, name);
    return object ? object->property(property).toString() : QString();
}

// -1 stands for a null object; a missing property reads as 0.
int intPropertyOf(QObject *object, const char *property)
{
    return object ? object->property(property).toInt() : -1;
}

bool isShown(QObject *object)
{
    return boolProperty(object, "shown");
}

double contentYOf(QObject *flickable)
{
    return flickable ? flickable->property("contentY").toDouble() : 0.0;
}

// Pumps before reading, so that a target set by an event still in the queue is seen.
double scrollTargetOf(QObject *styleGallery)
{
    pump();
    return styleGallery ? styleGallery->property("scrollTarget").toDouble() : 0.0;
}

QString searchTermOf(QObject *object)
{
    return object ? object->property("searchTerm").toString() : QString();
}

QObject *editorViewModelOf(QObject *object)
{
    return object ? object->property("editorViewModel").value<QObject *>() : nullptr;
}

// Works for models that are QObjects with a "count" property. A view with a plain number as its
// model gives -1, like a null view, and a model object without "count" gives 0.
int modelCountOf(QObject *view)
{
    QObject *model = view ? view->property("model").value<QObject *>() : nullptr;
    return model ? model->property("count").toInt() : -1;
}

QQuickItem *backgroundItemOf(QObject *control)
{
    return control ? control->property("background").value<QQuickItem *>() : nullptr;
}

QString readWatermarkImagePath(QObject *viewModel)
{
    return viewModel ? viewModel->property("watermarkImagePath").toString() : QString();
}

// Evaluates the expression in the context the object was created in, so `BxColors` resolves
// through that component's imports. An object not made by QML has no context and gives an empty
// string, as does an expression that fails.
QString themeModeOf(QObject *object)
{
    QQmlContext *context = object ? QQmlEngine::contextForObject(object) : nullptr;
    if (!context)
        return QString();
    QQmlExpression expression(context, object, QStringLiteral("BxColors.themeMode"));
    return expression.evaluate().toString();
}

// `shortcutManager` must not be null; keymapEntryOrEmpty is the variant that accepts null. An
// unknown action id gives an empty string.
QString keymapEntry(QObject *shortcutManager, const QString &actionId)
{
    return shortcutManager->property("keymap").toMap().value(actionId).toString();
}

QString keymapEntryOrEmpty(QObject *shortcutManager, const QString &actionId)
{
    return shortcutManager ? keymapEntry(shortcutManager, actionId) : QString();
}

// Emits "activated" only when the shortcut's sequence equals `sequence` character for character,
// so one call checks the binding and its effect. Events aren't pumped here; the caller does that
// when the effect is queued.
bool activateShortcutIfSequence(QObject *root, const QString &name, const QString &sequence)
{
    QObject *shortcut = findObject(root, name);
    if (!shortcut || shortcut->property("sequence").toString() != sequence)
        return false;
    QMetaObject::invokeMethod(shortcut, "activated", Qt::AutoConnection);
    return true;
}

// A popup that fills its controls on opening shows current values only after being opened anew.
// The pump in between lets the closing be handled before the popup is asked to open.
void reopenPopup(QObject *popup)
{
    if (!popup)
        return;
    QMetaObject::invokeMethod(popup, "close", Qt::AutoConnection);
    pump();
    QMetaObject::invokeMethod(popup, "open", Qt::AutoConnection);
    pump();
}

void saveSettingsNow(QObject *settingsDialog)
{
    if (settingsDialog)
        QMetaObject::invokeMethod(settingsDialog, "_saveSettings", Qt::AutoConnection);
    pump();
}

QString applyStartupTheme(QObject *root)
{
    return callReturning(root, "_applyStartupTheme", Qt::AutoConnection).toString();
}

bool pullFromTable(QObject *chartDialog)
{
    const QVariant result = callReturning(chartDialog, "_pullFromTable", Qt::AutoConnection);
    pump();
    return result.toBool();
}

// Invoked directly because callReturning passes at most one argument. A null box or a failed call
// gives 0.0.
double askNextFontSize(QObject *fontSizeBox, double current, int direction)
{
    QVariant result;
    if (fontSizeBox)
        QMetaObject::invokeMethod(fontSizeBox, "findNextSize", Qt::AutoConnection, Q_RETURN_ARG(QVariant, result),
                                  Q_ARG(QVariant, current), Q_ARG(QVariant, direction));
    return result.toDouble();
}

// Emits the view's drop signal with the URL, without a real drag. `url` needs its scheme, as QUrl
// doesn't turn a plain path into a file URL. The count is read after a single pump, so a document
// opened later than that is not in it.
int dropFileAndCount(QObject *editorView, QObject *root, const QString &url)
{
    if (editorView)
        QMetaObject::invokeMethod(editorView, "fileDropped", Qt::AutoConnection, Q_ARG(QUrl, QUrl(url)));
    pump();
    return root ? root->property("openDocCount").toInt() : -1;
}

void goToPageAndPump(QObject *viewModel, int page)
{
    if (viewModel)
        QMetaObject::invokeMethod(viewModel, "goToPage", Qt::DirectConnection, Q_ARG(int, page));
    pump();
}

void toggleBoldAndPump(QObject *viewModel)
{
    if (viewModel)
        QMetaObject::invokeMethod(viewModel, "toggleBold", Qt::DirectConnection);
    pump();
}

void setPresetAndPump(QObject *object, const QString &preset)
{
    if (object)
        object->setProperty("preset", preset);
    pump();
}

// Sets the flag on the view model, then reopens the dialog so that its check box has the chance to
// take the value up again. The box is read while the dialog is still open.
bool firstPageHeaderRoundTrip(QObject *viewModel, QObject *dialog, QObject *checkBox, bool value)
{
    if (viewModel)
        QMetaObject::invokeMethod(viewModel, "setFirstPageHeaderDifferent", Qt::AutoConnection, Q_ARG(bool, value),
                                  Q_ARG(int, 0));
    reopenPopup(dialog);
    const bool checked = boolProperty(checkBox, "checked");
    if (dialog)
        QMetaObject::invokeMethod(dialog, "close", Qt::AutoConnection);
    pump();
    // Without the null test, a missing check box would read as unchecked and pass for a `value` of
    // false.
    return checkBox && checked == value;
}

// Returns the value read back, not whether it matched: after setting false, success is false. A
// null view model also gives false, so only a call with true proves that the property is stored.
bool allowRowBreakRoundTrip(QObject *viewModel, bool value)
{
    if (!viewModel)
        return false;
    QVariantMap change;
    change.insert(QStringLiteral("allowRowBreak"), value);
    QMetaObject::invokeMethod(viewModel, "setTableProperties", Qt::DirectConnection, Q_ARG(QVariantMap, change));
    pump();
    return callMap(viewModel, "tableProperties").value(QStringLiteral("allowRowBreak")).toBool();
}

// Calls a QML function with up to three arguments. Too many arguments, a null target and a
// function that isn't found all give an invalid QVariant.
QVariant callQmlFunction(QObject *target, const char *function, const QVariantList &arguments)
{
    QVariant result;
    if (!target || arguments.size() > 3)
        return result;
    const QVariant a0 = arguments.value(0), a1 = arguments.value(1), a2 = arguments.value(2);
    bool called = false;
    switch (arguments.size()) {
    case 0:
        called = QMetaObject::invokeMethod(target, function, Qt::DirectConnection, Q_RETURN_ARG(QVariant, result));
        break;
    case 1:
        called = QMetaObject::invokeMethod(target, function, Qt::DirectConnection, Q_RETURN_ARG(QVariant, result),
                                           Q_ARG(QVariant, a0));
        break;
    case 2:
        called = QMetaObject::invokeMethod(target, function, Qt::DirectConnection, Q_RETURN_ARG(QVariant, result),
                                           Q_ARG(QVariant, a0), Q_ARG(QVariant, a1));
        break;
    // Exactly three arguments reach this case, as longer lists were turned away above.
    default:
        called = QMetaObject::invokeMethod(target, function, Qt::DirectConnection, Q_RETURN_ARG(QVariant, result),
                                           Q_ARG(QVariant, a0), Q_ARG(QVariant, a1), Q_ARG(QVariant, a2));
        break;
    }
    if (!called)
        return QVariant();
    // Script objects and arrays can come back wrapped in a QJSValue. Unwrapping turns them into
    // plain maps and lists, so that callers can use toMap() and toList().
    if (result.metaType() == QMetaType::fromType<QJSValue>())
        return result.value<QJSValue>().toVariant();
    return result;
}

QVariantList readComments(QObject *viewModel)
{
    QVariantList comments;
    if (viewModel)
        QMetaObject::invokeMethod(viewModel, "comments", Qt::DirectConnection, Q_RETURN_ARG(QVariantList, comments));
    return comments;
}

// Joins the paragraphs of the first section with nothing between them: "ab" and "cd" give "abcd".
// Blocks of other types are passed over, so text in them doesn't appear.
QString firstSectionPlainText(QObject *viewModel)
{
    auto *model = qobject_cast<Ui::BxEditorViewModel *>(viewModel);
    const Doc::BxDocument *document = model ? model->document() : nullptr;
    if (!document || document->sections().empty())
        return QString();
    QString text;
    for (const auto &block : document->sections().front().blocks) {
        // The type test comes first because the static_cast below does no check of its own.
        if (block && block->type() == Doc::BxBlockType::Paragraph)
            text += static_cast<const Doc::BxParagraph *>(block.get())->plainText();
    }
    return text;
}

void insertTextAndPump(QObject *canvas, const QString &text)
{
    if (canvas)
        QMetaObject::invokeMethod(canvas, "canvasInsertText", Qt::DirectConnection, Q_ARG(QString, text));
    pump();
}

QString readPlainText(QObject *canvas)
{
    QString text;
    if (canvas)
        QMetaObject::invokeMethod(canvas, "currentPlainText", Qt::DirectConnection, Q_RETURN_ARG(QString, text));
    return text;
}

QSizeF readLayoutPageSize(QObject *canvas)
{
    const QVariantMap size = callMap(canvas, "layoutPageSize");
    return QSizeF(size.value(QStringLiteral("width")).toDouble(), size.value(QStringLiteral("height")).toDouble());
}

QRectF readCaretRect(QObject *canvas)
{
    QRectF rect;
    if (canvas)
        QMetaObject::invokeMethod(canvas, "canvasCaretScreenRect", Qt::AutoConnection, Q_RETURN_ARG(QRectF, rect));
    return rect;
}

// -1 remains when the canvas is null or the call fails, so it can't be confused with offset 0 at
// the start.
int readCursorOffset(QObject *canvas)
{
    int offset = -1;
    if (canvas)
        QMetaObject::invokeMethod(canvas, "cursorOffset", Qt::AutoConnection, Q_RETURN_ARG(int, offset));
    return offset;
}

QVariantMap readCharFormatSummary(QObject *canvas, int position)
{
    QVariantMap summary;
    if (canvas)
        QMetaObject::invokeMethod(canvas, "charFormatSummaryAt", Qt::DirectConnection, Q_RETURN_ARG(QVariantMap, summary),
                                  Q_ARG(int, position));
    return summary;
}

QVariantMap readCanvasStats(QObject *canvas)
{
    return callMap(canvas, "canvasDocumentStats");
}

int columnBreakCount(QObject *canvas)
{
    return readCanvasStats(canvas).value(QStringLiteral("columnBreaks")).toInt();
}

// -1 means that no canvas was found, while an unknown key reads as 0. columnBreakCount gives 0 in
// both cases.
int documentStat(QObject *root, const QString &key)
{
    QObject *canvas = findObject(root, QStringLiteral("editorCanvas"));
    if (!canvas)
        return -1;
    return readCanvasStats(canvas).value(key).toInt();
}

// Samples one pixel at column `x`, halfway down the rendered image. The margins allow for
// blending: (200, 60, 60) counts as red, (255, 120, 120) does not. A failed rendering or an `x`
// outside the image gives false.
bool pageImageIsRedAt(QObject *canvas, int x)
{
    QImage image;
    if (canvas)
        QMetaObject::invokeMethod(canvas, "renderPageImage", Qt::AutoConnection, Q_RETURN_ARG(QImage, image),
                                  Q_ARG(int, 0), Q_ARG(int, 595));
    if (image.isNull() || x < 0 || x >= image.width())
        return false;
    const QColor pixel = image.pixelColor(x, image.height() / 2);
    return pixel.red() > 160 && pixel.green() < 110 && pixel.blue() < 110;
}

// The whole caret must lie between the view's top and bottom edges; its horizontal place is not
// looked at. A null rectangle means that no caret was read and must not pass as one at the top.
bool caretInsideView(QObject *canvas, QObject *view)
{
    const QRectF caret = readCaretRect(canvas);
    if (caret.isNull() || !view)
        return false;
    return caret.top() >= 0 && caret.bottom() <= view->property("height").toDouble();
}

// Adding the scroll offset makes the value independent of scrolling: a caret centred at 120 with a
// scroll of 300 gives 420, and so does one at 70 with a scroll of 350.
double caretDocumentY(QObject *canvas, QObject *scrollView)
{
    return readCaretRect(canvas).center().y() + contentYOf(scrollView);
}

bool containsHangul(const QString &text)
{
    return hasHangul(text);
}

// Delivers the press straight to `target`, whatever has the focus, and sends no release. sendEvent
// returns after the handler has run; the pump then takes care of what it posted.
void pressKeyWithText(QObject *target, int key, Qt::KeyboardModifiers modifiers, const QString &text)
{
    if (!target)
        return;
    QKeyEvent press(QEvent::KeyPress, key, modifiers, text, false, 1);
    QCoreApplication::sendEvent(target, &press);
    pump();
}

void pressKey(QObject *target, int key, Qt::KeyboardModifiers modifiers)
{
    pressKeyWithText(target, key, modifiers, QString());
}

// Each press is pumped on its own, so the next one meets the state the previous one left.
void pressKeyRepeatedly(QObject *target, int key, int count)
{
    for (int i = 0; i < count; ++i)
        pressKey(target, key, Qt::NoModifier);
}

// The character travels in the event's text; the key code is merely its UTF-16 unit. 'A' gives 65,
// the same as Qt::Key_A, but 'a' gives 97, which is not. A character outside the basic plane is
// sent as two presses.
void typeKeys(QObject *target, const QString &text)
{
    for (const QChar character : text)
        pressKeyWithText(target, character.unicode(), Qt::NoModifier, QString(character));
}

// `position` is in window coordinates, and the window passes the event on to its items. `button`
// is the one that changed and `buttons` those held afterwards: left and left for a press, left and
// none for a release, none and left for a move during a drag.
void sendMouse(QQuickWindow *window, int type, const QPointF &position, Qt::MouseButton button,
               Qt::MouseButtons buttons)
{
    if (!window)
        return;
    QMouseEvent event(QEvent::Type(type), position, position, globalOf(window, position), button, buttons,
                      Qt::NoModifier, QPointingDevice::primaryPointingDevice());
    QCoreApplication::sendEvent(window, &event);
    pump();
}

void sendMouseAt(QQuickWindow *window, int type, const QPointF &position, Qt::MouseButtons buttons)
{
    // A move changes no button, so it must carry NoButton even while `buttons` says that one is
    // held.
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    sendMouse(window, type, position, button, buttons);
}

// The turn goes into the vertical angle delta with an empty pixel delta and no scroll phase, as
// from a mouse wheel and not a touchpad.
void sendWheel(QQuickWindow *window, const QPointF &position, int angleDelta, Qt::KeyboardModifiers modifiers)
{
    if (!window)
        return;
    QWheelEvent event(position, globalOf(window, position), QPoint(), QPoint(0, angleDelta), Qt::NoButton, modifiers,
                      Qt::NoScrollPhase, false, Qt::MouseEventNotSynthesized,
                      QPointingDevice::primaryPointingDevice());
    QCoreApplication::sendEvent(window, &event);
    pump();
}

void dragAcross(QQuickWindow *window, QQuickItem *item, double x1, double x2, double y)
{
    if (!window || !item)
        return;
    // `x1`, `x2` and `y` are in the item's own coordinates. Both ends are mapped before the press,
    // so an item that moves or resizes during the drag doesn't shift the end point.
    const QPointF from = item->mapToScene(QPointF(x1, y));
    const QPointF to = item->mapToScene(QPointF(x2, y));
    sendMouse(window, QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
    sendMouse(window, QEvent::MouseMove, (from + to) / 2, Qt::NoButton, Qt::LeftButton);
    sendMouse(window, QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
    sendMouse(window, QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
}

void dragItemBy(QQuickWindow *window, QQuickItem *item, const QPointF &offset)
{
    if (!window || !item)
        return;
    // Taken once, because the item may follow the pointer. With an offset of (40, 0) the moves go
    // to 20 and then 40 to the right of this point, wherever the item is by then.
    const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
    // A move with no button held comes first, so that hover handling sees the pointer arrive
    // before the press.
    sendMouse(window, QEvent::MouseMove, centre, Qt::NoButton, Qt::NoButton);
    sendMouse(window, QEvent::MouseButtonPress, centre, Qt::LeftButton, Qt::LeftButton);
    sendMouse(window, QEvent::MouseMove, centre + offset / 2, Qt::NoButton, Qt::LeftButton);
    sendMouse(window, QEvent::MouseMove, centre + offset, Qt::NoButton, Qt::LeftButton);
    sendMouse(window, QEvent::MouseButtonRelease, centre + offset, Qt::LeftButton, Qt::NoButton);
}

// Clears hover state in two ways: the real cursor is moved to a screen corner outside the window,
// then the window is sent a move to a point outside it and a leave event.
void movePointerOffWindow(QQuickWindow *window)
{
    if (!window)
        return;
    if (QScreen *screen = window->screen()) {
        const QRect area = screen->geometry();
        const QRect frame = window->frameGeometry();
        // Takes the first corner that the window's frame doesn't cover. When the window fills the
        // screen no corner qualifies and the real cursor stays where it is.
        for (const QPoint &corner : { area.bottomRight(), area.bottomLeft(), area.topRight(), area.topLeft() }) {
            if (!frame.contains(corner)) {
                QCursor::setPos(screen, corner);
                break;
            }
        }
    }
    // Lets the events caused by the real cursor's jump arrive first; handled later, they could
    // undo the effect of the ones sent below.
    pumpTimes(3);
    sendMouse(window, QEvent::MouseMove, QPointF(-10, -10), Qt::NoButton, Qt::NoButton);
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(window, &leave);
    pumpTimes(3);
}

// Sends its own moves because sendMouse carries no modifiers and pumps after each event. A null
// window gives the arrow, the same as a plain hover.
Qt::CursorShape hoverCursorShape(QQuickWindow *window, const QPointF &position, Qt::KeyboardModifiers modifiers)
{
    if (!window)
        return Qt::ArrowCursor;
    for (int i = 0; i < 2; ++i) {
        QMouseEvent event(QEvent::MouseMove, position, position, globalOf(window, position), Qt::NoButton,
                          Qt::NoButton, modifiers, QPointingDevice::primaryPointingDevice());
        QCoreApplication::sendEvent(window, &event);
    }
    // Read before the pump, as the events handled there may set another cursor.
    const Qt::CursorShape shape = window->cursor().shape();
    pump();
    return shape;
}

// Like hoverCursorShape at the item's centre, but without modifiers and without any pump, so
// posted events stay queued for the caller.
Qt::CursorShape cursorShapeOver(QQuickWindow *window, QQuickItem *item)
{
    if (!window || !item)
        return Qt::ArrowCursor;
    const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
    for (int i = 0; i < 2; ++i) {
        QMouseEvent event(QEvent::MouseMove, centre, centre, globalOf(window, centre), Qt::NoButton, Qt::NoButton,
                          Qt::NoModifier, QPointingDevice::primaryPointingDevice());
        QCoreApplication::sendEvent(window, &event);
    }
    return window->cursor().shape();
}

bool nearlyEqual(double a, double b)
{
    return std::abs(a - b) < 0.5;
}

// Adds a line such as "rows 3!=4" on a mismatch and leaves `notes` alone otherwise, so an empty
// list at the end means that every expectation held.
void expectEqualInt(QStringList &notes, const QString &label, int got, int want)
{
    if (got != want)
        notes.append(QStringLiteral("%1 %2!=%3").arg(label).arg(got).arg(want));
}

void expectNear(QStringList &notes, const QString &label, double got, double want)
{
    if (std::abs(got - want) > 1)
        notes.append(QStringLiteral("%1 %2 (want %3)").arg(label).arg(got, 0, 'f', 1).arg(want, 0, 'f', 1));
}

// Puts the view into a known state and measures `lineStep` for the checks that follow. It must run
// before expectCaretOnScreen, which relies on that measurement.
void prepareScrollFollow(ScrollFollow &follow)
{
    if (follow.viewModel)
        follow.viewModel->setProperty("zoom", 4.0);
    pump();
    goToPageAndPump(follow.viewModel, 2);
    pressKeyRepeatedly(follow.canvas, Qt::Key_Down, 10);
    // The step is measured in document coordinates, so scrolling set off by the key press doesn't
    // distort it. The Up press afterwards returns the caret to the line it was on.
    const double before = caretDocumentY(follow.canvas, follow.scrollView);
    pressKey(follow.canvas, Qt::Key_Down);
    follow.lineStep = caretDocumentY(follow.canvas, follow.scrollView) - before;
    pressKey(follow.canvas, Qt::Key_Up);
    pressKeyRepeatedly(follow.canvas, Qt::Key_Right, 4);
    if (follow.scrollView) {
        const double viewHeight = follow.scrollView->property("height").toDouble();
        // Centres the caret in the view: with the caret at 900 and a view 600 high the scroll
        // becomes 600, which shows the caret at 300.
        follow.scrollView->setProperty("contentY", caretDocumentY(follow.canvas, follow.scrollView) - viewHeight / 2);
    }
    pump();
}

void expectCursorOffset(QStringList &notes, QObject *canvas, const QString &label, int want)
{
    const int offset = readCursorOffset(canvas);
    if (offset != want)
        notes.append(QStringLiteral("%1 offset=%2 want %3").arg(label).arg(offset).arg(want));
}

// `want` is a document position as caretDocumentY gives it, so the check holds at any scroll
// offset; a difference of up to 1 is accepted.
void expectCaretY(QStringList &notes, const ScrollFollow &follow, const QString &label, double want)
{
    const double y = caretDocumentY(follow.canvas, follow.scrollView);
    if (std::abs(y - want) > 1)
        notes.append(QStringLiteral("%1 y=%2 want %3").arg(label).arg(y, 0, 'f', 0).arg(want, 0, 'f', 0));
}

// Checks that the caret sits on the last or first line in view, in column `x0`, at the wanted
// scroll offset. With a view 600 high and a step of 40, its bottom must lie between 559.5 and
// 600.5 for `atBottom`, or else its top between -0.5 and 40.5.
void expectCaretOnScreen(QStringList &notes, const ScrollFollow &follow, const QString &label, bool atBottom,
                         double x0, double wantedScroll)
{
    const QRectF caret = readCaretRect(follow.canvas);
    const double viewHeight = follow.scrollView ? follow.scrollView->property("height").toDouble() : 0.0;
    const double scroll = contentYOf(follow.scrollView);
    const double step = follow.lineStep;
    bool inPlace = atBottom ? caret.bottom() <= viewHeight + 0.5 && caret.bottom() >= viewHeight - step - 0.5
                            : caret.top() >= -0.5 && caret.top() <= step + 0.5;
    // A step of 4 or less means that the Down key didn't really move the caret during preparation,
    // so the band derived from it would prove nothing.
    inPlace = inPlace && step > 4 && std::abs(caret.center().x() - x0) <= 2 && std::abs(scroll - wantedScroll) <= 0.5;
    if (!inPlace) {
        notes.append(QStringLiteral("%1 caret %2..%3 x=%4 (x0 %5) scroll %6 (%7)")
                         .arg(label)
                         .arg(caret.top(), 0, 'f', 0)
                         .arg(caret.bottom(), 0, 'f', 0)
                         .arg(caret.center().x(), 0, 'f', 0)
                         .arg(x0, 0, 'f', 0)
                         .arg(scroll, 0, 'f', 0)
                         .arg(wantedScroll, 0, 'f', 0));
    }
}

// Undoes the sRGB gamma for one channel in the range 0 to 1: near black the curve is a straight
// line, above that a power. A channel of 0.5 comes out at about 0.214.
double linearChannel(double c)
{
    return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

// The weights add up to 1, so white gives 1 and black 0. Alpha plays no part.
double relativeLuminance(const QColor &colour)
{
    return 0.2126 * linearChannel(colour.redF()) + 0.7152 * linearChannel(colour.greenF())
        + 0.0722 * linearChannel(colour.blueF());
}

// The order of the colours doesn't matter. The result runs from 1 for equal luminance to 21 for
// black on white, which is 1.05 / 0.05.
double contrastRatio(const QColor &a, const QColor &b)
{
    const double la = relativeLuminance(a);
    const double lb = relativeLuminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

double contrastAgainstWhite(const QColor &colour)
{
    // A fully transparent colour leaves the white background showing, hence no contrast. Partly
    // transparent colours are rated as if they were opaque.
    if (colour.alpha() == 0)
        return 1.0;
    return 1.05 / (relativeLuminance(colour) + 0.05);
}

// Finds the item reaching furthest down below `item`, in the coordinates of `lowest.reference`.
// The result builds up in `lowest` over the recursion, and only a bottom greater than the value it
// already holds replaces it, so the caller's starting value counts. `item` itself is not measured.
void lowestItemVisitor(LowestItem &lowest, QQuickItem *item)
{
    if (!item || !lowest.reference)
        return;
    const QList<QQuickItem *> children = item->childItems();
    for (QQuickItem *child : children) {
        // A hidden or fully transparent item takes its whole subtree with it, since its children
        // don't show either.
        if (!child->isVisible() || child->opacity() <= 0)
            continue;
        // An item without an area is not measured, but its children are still visited below,
        // because they can be drawn outside their parent.
        if (child->width() > 0 && child->height() > 0) {
            const QRectF mapped = child->mapRectToItem(lowest.reference, QRectF(0, 0, child->width(), child->height()));
            if (mapped.bottom() > lowest.bottom) {
                lowest.bottom = mapped.bottom();
                // Types defined in QML get a generated suffix after an underscore; cutting there
                // leaves the readable part, so "Foo_QMLTYPE_12" becomes "Foo".
                const QString className = QString::fromLatin1(child->metaObject()->className());
                lowest.name = className.section(QLatin1Char('_'), 0, 0) + QLatin1Char(':') + child->objectName();
            }
        }
        lowestItemVisitor(lowest, child);
    }
}

// Judges one item and doesn't descend; the caller brings the items. The set of visited ones keeps
// an item reached twice from being counted twice. Only rectangles with an area and a positive
// radius enter the `rectangles` count.
void cornerRadiusVisitor(CornerRadiusAudit &audit, QQuickItem *item)
{
    if (!item || audit.visited.contains(item))
        return;
    audit.visited.insert(item);
    if (!item->inherits("QQuickRectangle"))
        return;
    const double radius = item->property("radius").toDouble();
    if (item->width() <= 0 || item->height() <= 0 || radius <= 0)
        return;
    ++audit.rectangles;
    // The radius at which the short sides become full half circles, less 0.5 for rounding. A
    // rectangle of 80 by 24 gives 11.5, so a radius of 12 makes its ends fully round.
    const double c = std::min(item->width(), item->height()) / 2 - 0.5;
    QQuickItem *parent = item->parentItem();
    // Fully round ends are reported only on a visible button's own background, and only when it is
    // more than 4 wider than it is high, so a round 24 by 24 button passes.
    const bool pill = parent && parent->inherits("QQuickAbstractButton")
        && parent->property("background").value<QQuickItem *>() == item && radius >= c
        && item->width() - item->height() > 4 && item->isVisible();
    // Catches large radii that stop short of a full round end: at 80 by 40 the bound is 19.5, so a
    // radius of 12 is reported while 8 passes. The two cases exclude each other, and hidden items
    // are included here.
    const bool tooRound = radius < c && radius > 8.5;
    if (!pill && !tooRound)
        return;
    ++audit.over;
    // The notes stop at eight while `over` goes on counting, so the total stays right however long
    // the list would be.
    if (audit.notes.size() >= 8)
        return;
    QString name;
    // Rectangles often have no name of their own, so the nearest named QObject ancestor stands in
    // to show where the item belongs.
    for (QObject *object = item; object && name.isEmpty(); object = object->parent())
        name = object->objectName();
    if (name.isEmpty())
        name = QStringLiteral("?");
    audit.notes.append(QStringLiteral("%1 r=%2 %3x%4").arg(name).arg(radius).arg(item->width()).arg(item->height()));
}

} // namespace brixo::Pennix::SelfTest
