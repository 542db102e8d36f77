/*
 * Walks the visible items under a root with an explicit stack and runs a fixed series of checks on
 * them, which add counts and finding lines to one shared context. Items are recognised by class
 * name and read through dynamic properties, so an item without the property in question drops out
 * of the check that asks for it. captureAndAuditView ties the parts together: it stores a window
 * grab in the context first, because the contrast check samples its background there, and then
 * starts the walk. With a null image the contrast check is skipped and the others still run.
 */
#include "selftest/bxselftestvisualaudit.h"

#include "selftest/bxselftestsupport.h"

#include <QAccessible>
#include <QColor>
#include <QFont>
#include <QLocale>
#include <QQuickWindow>
#include <QUrl>

#include <cmath>

namespace brixo::Pennix {

bool BxSeenItems::insert(QQuickItem *item)
{
    auto it = m_items.find(item);
    if (it != m_items.end() && !it.value().isNull())
        return false;
    // Inserting under an existing key replaces its value, so a stale entry is renewed in place.
    // Stale entries stay in the hash until then, and size() counts them too.
    m_items.insert(item, QPointer<QQuickItem>(item));
    return true;
}

bool BxSeenItems::contains(const QQuickItem *item) const
{
    auto it = m_items.constFind(item);
    return it != m_items.constEnd() && !it.value().isNull();
}

QString objectLabel(const QObject *object)
{
    if (!object->objectName().isEmpty())
        return object->objectName();
    // "Button_QMLTYPE_12" becomes "Button"; a class name without an underscore comes back whole.
    return QString::fromLatin1(object->metaObject()->className()).section(QLatin1Char('_'), 0, 0);
}

namespace {

void addFinding(QStringList &list, const QString &line)
{
    // The callers raise their counter before they come here, so a 61st finding is still counted
    // although its line is dropped.
    if (list.size() < VisualAuditContext::findingLimit)
        list.append(line);
}

QQuickItem *itemProperty(const QQuickItem *item, const char *name)
{
    // A missing property, an unset one and an object that is no item all end as null, so callers
    // need one test for the three cases.
    return qobject_cast<QQuickItem *>(item->property(name).value<QObject *>());
}

// Numbers of finding lines, in the C locale. They are filled in together
// with the texts, so that a placeholder sign inside a label or a shown text
// is never expanded.
QString noDecimals(qreal value)
{
    return QString::number(value, 'f', 0);
}

QString shortest(qreal value)
{
    // Keeps the fraction: an icon 0.4 wide is reported as "0.4", where noDecimals would give "0"
    // and hide that it had some width.
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

// Check A: a control without an accessible name.
void checkAccessibleName(VisualAuditContext &context, QQuickItem *item, const QString &label)
{
    static const char *const controlClasses[] = { "QQuickAbstractButton", "QQuickComboBox", "QQuickSpinBox",
                                                  "QQuickSlider", "QQuickTextField", "QQuickTextArea" };
    bool control = false;
    for (const char *name : controlClasses)
        control = control || item->inherits(name);
    if (!control)
        return;
    // A button or text field placed directly in a combo box or spin box is a part of that control,
    // and the outer control answers for the name. Just the direct parent is looked at.
    QQuickItem *parent = item->parentItem();
    if (parent && (parent->inherits("QQuickComboBox") || parent->inherits("QQuickSpinBox")))
        return;
    // The order matters: the size is tested before insert(), so a control that is still collapsed
    // is not marked as seen and can be examined in a later view. A control already seen is counted
    // once for the whole run.
    if (item->width() <= 1 || item->height() <= 1 || !context.seenControls.insert(item))
        return;
    ++context.controlCount;
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(item);
    // No accessible interface counts the same as an empty name, and so does a name made of blanks.
    const QString name = accessible ? accessible->text(QAccessible::Name).trimmed() : QString();
    if (!name.isEmpty())
        return;
    ++context.unnamedCount;
    addFinding(context.unnamedControls, QStringLiteral("%1:%2").arg(label, objectLabel(item)));
}

// Check B: a control's indicator drawn over its own label.
void checkIndicator(VisualAuditContext &context, QQuickItem *item, const QString &label)
{
    QQuickItem *indicator = itemProperty(item, "indicator");
    QQuickItem *content = itemProperty(item, "contentItem");
    if (!indicator || !indicator->isVisible() || indicator->width() <= 0.5)
        return;
    if (!content || !content->isVisible() || !content->inherits("QQuickText"))
        return;
    const QString text = content->property("text").toString();
    if (text.trimmed().isEmpty())
        return;
    ++context.textCount;
    const QRectF mark = indicator->mapRectToItem(item, QRectF(0, 0, indicator->width(), indicator->height()));
    // Both rectangles are in the item's own coordinates. The label's box uses the width of its
    // text, not of its element, which may be stretched: a left padding of 28 and a content width
    // of 60 give 28..88.
    const QRectF box = content->mapRectToItem(item, QRectF(content->property("leftPadding").toReal(), 0,
                                                           content->property("contentWidth").toReal(),
                                                           content->height()));
    // One unit is taken off each side of the indicator, so a mere touch is no finding. A mark of
    // 0..20 shrinks to 1..19: a label from 19.5 passes, one from 15 overlaps.
    if (!mark.adjusted(1, 1, -1, -1).intersects(box))
        return;
    ++context.cutCount;
    addFinding(context.cutTexts, QStringLiteral("%1:%2[%3] overlap %4..%5|%6..%7")
                                     .arg(label, objectLabel(item), text.left(24), noDecimals(mark.left()),
                                          noDecimals(mark.right()), noDecimals(box.left()), noDecimals(box.right())));
}

// Check C: an icon without room. True when the item is an icon, which ends
// its checks.
bool checkIconRoom(VisualAuditContext &context, QQuickItem *item, const QString &label)
{
    if (!item->inherits("QQuickIconImage"))
        return false;
    const QUrl source = item->property("source").toUrl();
    // Without a source the item is not counted here, and the caller goes on with the remaining
    // checks.
    if (source.isEmpty())
        return false;
    ++context.textCount;
    if (item->width() < 1 || item->height() < 1) {
        ++context.cutCount;
        addFinding(context.cutTexts, QStringLiteral("%1:icon[%2] noroom %3x%4")
                                         .arg(label, source.fileName(QUrl::FullyDecoded), shortest(item->width()),
                                              shortest(item->height())));
    }
    return true;
}

// Check D: a non-empty list that keyboard focus cannot reach.
void checkListReach(VisualAuditContext &context, QQuickItem *item, const QString &label)
{
    if (!item->inherits("QQuickListView") || item->property("count").toInt() < 1)
        return;
    ++context.listCount;
    bool reachable = item->activeFocusOnTab();
    if (!reachable) {
        QList<QQuickItem *> stack;
        if (QQuickItem *content = itemProperty(item, "contentItem"))
            stack = content->childItems();
        while (!stack.isEmpty() && !reachable) {
            QQuickItem *candidate = stack.takeLast();
            // In Qt Quick an item's visibility includes that of its ancestors, so the children of
            // a hidden candidate are pushed as well but cannot make the list reachable.
            reachable = candidate->isVisible() && candidate->activeFocusOnTab();
            stack.append(candidate->childItems());
        }
    }
    if (reachable)
        return;
    QString name;
    // Climbs to the nearest named ancestor when the list has no name of its own. Two unnamed lists
    // below the same named item therefore share one key and one line, while listCount counts both.
    for (QQuickItem *up = item; up && name.isEmpty(); up = up->parentItem())
        name = up->objectName();
    const QString key = label + QLatin1Char(':') + name;
    if (!context.mouseOnlyLists.contains(key))
        context.mouseOnlyLists.append(key);
}

qreal relativeLuminance(const QColor &colour)
{
    // Undoes the sRGB curve of one channel in 0..1. Black comes out as 0 and white as 1, so the
    // contrast ratio built from it runs from 1 to 21.
    auto channel = [](qreal c) { return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(colour.redF()) + 0.7152 * channel(colour.greenF()) + 0.0722 * channel(colour.blueF());
}

// The contrast of a drawn text against the pixels behind it.
void judgeContrast(VisualAuditContext &context, QQuickItem *item, const QString &label)
{
    qreal opacity = 1.0;
    for (QQuickItem *up = item; up; up = up->parentItem()) {
        // Opacities multiply up the tree: 0.5 inside a parent of 0.5 is drawn at 0.25. The title
        // bar's own opacity is left out of the product.
        if (up->objectName() != QLatin1String("titleBar"))
            opacity *= up->opacity();
    }
    const QRectF scene = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
    for (QQuickItem *up = item->parentItem(); up; up = up->parentItem()) {
        // A text cut by a clipping ancestor, beyond one unit of slack, is not judged: the pixels
        // in its rectangle belong partly to something else.
        if (up->clip() && !up->mapRectToScene(QRectF(0, 0, up->width(), up->height()))
                                .contains(scene.adjusted(1, 1, -1, -1)))
            return;
    }
    const QRect aligned = scene.toAlignedRect();
    const QRect sample = aligned.intersected(context.windowImage.rect());
    const QColor textColour = item->property("color").value<QColor>();
    // Returns before judgedCount is raised, so nearly transparent, tiny or partly off-window texts
    // do not count as judged. Differing sizes mean that the window's edge cut the rectangle.
    if (opacity < 0.15 || !textColour.isValid() || textColour.alpha() < 1 || sample.width() < 6
        || sample.height() < 6 || sample.size() != aligned.size())
        return;

    const QColor background = QColor::fromRgb(mostFrequentColour(context.windowImage, sample));
    // The text colour is mixed with the background by its effective alpha before it is judged.
    // Black at 0.5 on white becomes a middle grey with a ratio of about 3.98, enough for large
    // text (3.0) but not for normal text (4.5).
    const qreal a = textColour.alphaF() * opacity;
    const QColor drawn = QColor::fromRgbF(textColour.redF() * a + background.redF() * (1 - a),
                                          textColour.greenF() * a + background.greenF() * (1 - a),
                                          textColour.blueF() * a + background.blueF() * (1 - a));
    const qreal drawnL = relativeLuminance(drawn);
    const qreal backgroundL = relativeLuminance(background);
    const qreal ratio = (qMax(drawnL, backgroundL) + 0.05) / (qMin(drawnL, backgroundL) + 0.05);

    const QFont font = item->property("font").value<QFont>();
    // A font set in points has no pixel size, so points are converted at 96 dpi: 18 pt is 24 and
    // counts as large, and bold 14 pt is 18.67, just over the bold limit.
    const qreal size = font.pixelSize() > 0 ? qreal(font.pixelSize()) : font.pointSizeF() * 96.0 / 72.0;
    const bool large = size >= 24 || (size >= 18.66 && font.weight() >= QFont::Bold);
    const qreal required = large ? 3.0 : 4.5;

    ++context.judgedCount;
    if (required <= ratio)
        return;
    ++context.faintCount;
    addFinding(context.faintTexts, QStringLiteral("%1:%2[%3] %4 on %5 %6")
                                       .arg(label, objectLabel(item), item->property("text").toString().left(20),
                                            drawn.name(), background.name(), QString::number(ratio, 'f', 2)));
}

// Check E: texts, their contrast and their fit.
void checkText(VisualAuditContext &context, QQuickItem *item, QQuickItem *bounds, const QString &label)
{
    const bool text = item->inherits("QQuickText");
    const bool comboText = !text && item->inherits("QQuickTextInput") && item->parentItem()
        && item->parentItem()->inherits("QQuickComboBox");
    if (!text && !comboText)
        return;
    const QString shown = item->property(text ? "text" : "displayText").toString().trimmed();
    if (shown.isEmpty() || item->width() <= 0.5)
        return;
    ++context.textCount;
    if (text && !context.windowImage.isNull() && item->isEnabled())
        judgeContrast(context, item, label);

    const qreal contentWidth = item->property("contentWidth").toReal();
    // The first reason that fits wins, so a text adds at most one to cutCount even when it is both
    // too wide and outside the bounds.
    QString reason;
    if (text && item->property("truncated").toBool())
        reason = QStringLiteral("elided");
    else if (comboText && contentWidth > item->width() + 1)
        reason = QStringLiteral("combo");
    else if (text && item->property("elide").toInt() == Qt::ElideNone && item->property("wrapMode").toInt() == 0
             && contentWidth > item->width() + 1)
        reason = QStringLiteral("over");
    else if (bounds) {
        // Compares the left and right edges in the coordinates of `bounds`, with half a unit of
        // tolerance; the vertical position is not looked at.
        const QRectF r = item->mapRectToItem(bounds, QRectF(0, 0, item->width(), item->height()));
        if (r.right() > bounds->width() + 0.5 || r.left() < -0.5)
            reason = QStringLiteral("outside");
    }
    if (reason.isEmpty())
        return;
    ++context.cutCount;
    addFinding(context.cutTexts, QStringLiteral("%1:%2[%3] %4 %5>%6")
                                     .arg(label, objectLabel(item), shown.left(24), reason, noDecimals(contentWidth),
                                          noDecimals(item->width())));
}

} // namespace

void auditItemTree(VisualAuditContext &context, QQuickItem *root, QQuickItem *bounds, const QString &label)
{
    QList<QQuickItem *> pending { root };
    while (!pending.isEmpty()) {
        QQuickItem *item = pending.takeLast();
        // The children are pushed after this test, so a hidden or almost transparent item takes
        // its whole subtree out of the audit.
        if (!item->isVisible() || item->opacity() <= 0.01)
            continue;
        pending.append(item->childItems());
        checkAccessibleName(context, item, label);
        checkIndicator(context, item, label);
        // The icon's children are already on the stack, so ending its own checks does not drop
        // them.
        if (checkIconRoom(context, item, label))
            continue;
        checkListReach(context, item, label);
        checkText(context, item, bounds, label);
    }
}

void settleWindow(QQuickWindow *window)
{
    settleFor(400, 20);
    for (int i = 0; i < 2; ++i) {
        // A grab renders a frame, which also runs pending layout work. The event passes deliver
        // what that sets off, and the second round lets the result be drawn.
        window->grabWindow();
        runEventPasses(5);
    }
}

void captureAndAuditView(VisualAuditContext &context, int &viewCount, QQuickWindow *window,
                         const QString &passLabel, QQuickItem *view, const QString &viewLabel)
{
    if (!view || !view->isVisible())
        return;
    ++viewCount;
    // Must come before the audit, which samples this image for contrast; a grab left from the
    // previous view would supply the wrong background.
    context.windowImage = window->grabWindow();
    const QString folder = qEnvironmentVariable("BX_SELFTEST_SHOTS");
    if (!folder.isEmpty())
        window->grabWindow().save(QStringLiteral("%1/text-%2-%3.png").arg(folder, passLabel, viewLabel));
    auditItemTree(context, view, view, QStringLiteral("%1:%2").arg(passLabel, viewLabel));
}

} // namespace brixo::Pennix
