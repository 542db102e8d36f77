// The picture tools and the page border, through the objects a user reaches:
// the size dialog as an applier and as a dialog seeded with the picture's
// size, the crop dialog and its refusal of an impossible crop, fixing a
// picture to the page, the stacking buttons and their toasts, and the page
// border dialog from both its buttons, judged by the drawn page and by its
// refusal on a read-only document.

#include "selftest/bxcheckprobes.h"
#include "selftest/bxselftestcalls.h"
#include "selftest/bxselftestprobes.h"
#include "selftest/bxselftestrun.h"

#include "ui/bxeditorviewmodel.h"

#include <QColor>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QQuickItem>
#include <QUrl>

#include <cmath>

namespace brixo::Pennix::SelfTest {

namespace PictureTools {
namespace {

// A test picture in the run's scratch folder, deleted when it goes out of scope.
class TestPicture
{
public:
    // Writes the picture as a PNG of one colour at construction, so the file is there before
    // insertInto hands its address to the model.
    TestPicture(SelfTestRun &run, const char *name, int width, int height, Qt::GlobalColor fill)
        : m_path(run.scratchFolder() + QLatin1Char('/') + QLatin1String(name))
    {
        QImage image(width, height, QImage::Format_ARGB32);
        image.fill(fill);
        image.save(m_path, "PNG");
    }
    ~TestPicture() { QFile::remove(m_path); }
    // A copy would share the path, and whichever object went first would delete the file from
    // under the other.
    TestPicture(const TestPicture &) = delete;
    TestPicture &operator=(const TestPicture &) = delete;

    void insertInto(Ui::BxEditorViewModel *model) const { model->insertImage(QUrl::fromLocalFile(m_path)); }

private:
    QString m_path;
};

// A button is available when it exists and gives no reason against it. A button without an
// unavailableReason property also passes, because an absent property reads as an empty string.
bool available(QObject *button)
{
    return button && button->property("unavailableReason").toString().isEmpty();
}

// Fills in the dialog's text properties and applies them without opening it; the verdict is what
// _apply returns. The ribbon button only has to exist. The inserted picture stays in the document,
// where checkImageResizeSeeds resizes it.
void checkImageResize(SelfTestRun &run, Ui::BxEditorViewModel *model)
{
    QObject *dialog = run.object(QStringLiteral("imageResizeDialog"));
    bool passed = false;
    if (dialog && run.object(QStringLiteral("ribbonImageResizeButton"))) {
        TestPicture picture(run, "bx_selftest_resize.png", 20, 20, Qt::blue);
        picture.insertInto(model);
        dialog->setProperty("_widthText", QStringLiteral("200"));
        dialog->setProperty("_heightText", QStringLiteral("150"));
        passed = callFunction(dialog, "_apply").toBool();
    }
    reportVerdict(run, "dialog:imageResize", passed);
}

// Needs a picture at the cursor, which checkImageResize leaves behind. It sets 120 by 90 because
// the dialog's fields still hold the 200 and 150 typed there, so fields that are not refreshed on
// opening fail the check.
void checkImageResizeSeeds(SelfTestRun &run, Ui::BxEditorViewModel *model)
{
    QObject *dialog = run.object(QStringLiteral("imageResizeDialog"));
    bool resized = false;
    QString width;
    QString height;
    if (dialog) {
        resized = model->resizeImageAtCursor(120, 90);
        QMetaObject::invokeMethod(dialog, "open", Qt::AutoConnection);
        pump();
        // The fields are read between open and close, after the events have run, so they show what
        // this opening put there.
        width = dialog->property("_widthText").toString();
        height = dialog->property("_heightText").toString();
        QMetaObject::invokeMethod(dialog, "close", Qt::AutoConnection);
        pump();
    }
    const bool passed = resized && width == QLatin1String("120") && height == QLatin1String("90");
    run.report(verdictLine("dialog:imageResizeSeeds", verdictWord(passed),
                           QStringLiteral("(resized=%1 shown=%2x%3)").arg(int(resized)).arg(width, height).toLocal8Bit()),
               passed);
}

// Gives 0 when the model's answer has no width entry.
double pictureWidth(Ui::BxEditorViewModel *model)
{
    return model->imageSizeAtCursor().value(QStringLiteral("width")).toDouble();
}

// Applies one valid crop and compares both the stored fractions and the new width, then tries a
// crop that leaves nothing. The strings and widths keep their empty or zero start values when the
// dialog or button is unavailable, and the check fails.
void checkCrop(SelfTestRun &run, Ui::BxEditorViewModel *model)
{
    QObject *dialog = run.object(QStringLiteral("imageCropDialog"));
    QObject *button = run.object(QStringLiteral("ribbonImageCropButton"));
    QString crop;
    double widthBefore = 0;
    double widthAfter = 0;
    bool refused = false;
    bool passed = false;
    if (dialog && available(button)) {
        model->setReadOnly(false);
        TestPicture picture(run, "bx_selftest_crop.png", 40, 20, Qt::green);
        picture.insertInto(model);
        model->resizeImageAtCursor(200, 100);
        // The width is read back from the model, not assumed to be 200, so the later comparison
        // rests on what the resize really gave.
        widthBefore = pictureWidth(model);
        dialog->setProperty("_leftText", QStringLiteral("10"));
        dialog->setProperty("_topText", QStringLiteral("20"));
        dialog->setProperty("_rightText", QStringLiteral("25"));
        dialog->setProperty("_bottomText", QStringLiteral("5"));
        // The fields hold percentages and the model gives fractions, so 10, 20, 25 and 5 should
        // come back as 0.10,0.20,0.25,0.05 in the order left, top, right, bottom.
        const bool first = callFunction(dialog, "_apply").toBool();
        QStringList parts;
        const QVariantList fractions = model->imageCrop();
        // Two fixed decimals make the fractions comparable as text, free of binary rounding.
        for (const QVariant &fraction : fractions)
            parts.append(QString::number(fraction.toDouble(), 'f', 2));
        crop = parts.join(QLatin1Char(','));
        widthAfter = pictureWidth(model);
        // Left and right now add up to 100 percent, so no width would remain. Top and bottom still
        // hold the valid 20 and 5, which leaves the horizontal sum as the ground for refusal.
        dialog->setProperty("_leftText", QStringLiteral("50"));
        dialog->setProperty("_rightText", QStringLiteral("50"));
        refused = !callFunction(dialog, "_apply").toBool();
        // Cropping 10 percent on the left and 25 on the right leaves 65 percent of the width: 200
        // becomes 130, with half a unit allowed for rounding.
        passed = first && crop == QLatin1String("0.10,0.20,0.25,0.05") && std::abs(widthAfter - 0.65 * widthBefore) <= 0.5
            && refused;
    }
    run.report(verdictLine("picture:crop", verdictWord(passed),
                           QString::asprintf("(crop %s, width %.1f -> %.1f, refused=%d)", qPrintable(crop), widthBefore,
                                             widthAfter, int(refused))
                               .toLocal8Bit()),
               passed);
}

// Clicks the ribbon button instead of calling the model, so the button's own wiring is covered. If
// the button is unavailable both texts stay empty, and the comparison below fails.
void checkOnItsPage(SelfTestRun &run, Ui::BxEditorViewModel *model)
{
    QObject *button = run.object(QStringLiteral("ribbonImageWrapPageButton"));
    QString before;
    QString after;
    if (available(button)) {
        model->setReadOnly(false);
        TestPicture picture(run, "bx_selftest_page.png", 40, 20, Qt::blue);
        picture.insertInto(model);
        // Read before the click to show that the picture starts inline. Without it, a picture
        // already fixed to the page would pass with a button that does nothing.
        before = model->imageWrap();
        invokeClicked(button);
        pump();
        after = model->imageWrap();
    }
    const bool passed = before == QLatin1String("inline") && after == QLatin1String("page");
    run.report(verdictLine("picture:onItsPage", verdictWord(passed),
                           QStringLiteral("(wrap %1 -> %2)").arg(before, after).toLocal8Bit()),
               passed);
}

// Makes six clicks in a fixed order and collects the toast after each. The verdict looks the
// toasts up by position, so adding or moving a click means changing the indexes below too.
void checkStackOrder(SelfTestRun &run, Ui::BxEditorViewModel *model)
{
    QObject *toast = run.object(QStringLiteral("toastNotification"));
    QObject *forward = run.object(QStringLiteral("ribbonImageForwardButton"));
    QObject *backward = run.object(QStringLiteral("ribbonImageBackwardButton"));
    QStringList toasts;
    if (toast && available(forward) && available(backward)) {
        model->newDocument();
        pump();
        model->setReadOnly(false);
        {
            TestPicture picture(run, "bx_selftest_stack.png", 30, 20, Qt::magenta);
            // No picture has been inserted yet, so the expected toast asks the user to pick one
            // first.
            toasts.append(clickAndReadToast(toast, forward));
            picture.insertInto(model);
            // The picture has just been inserted and is still inline, so moving it in the stack
            // must be turned down with the toast about pictures in the text.
            toasts.append(clickAndReadToast(toast, backward));
            model->setImageWrap(QStringLiteral("page"));
            // The second picture gives the stack two entries, the least that lets a move backward
            // have an effect.
            picture.insertInto(model);
            model->setImageWrap(QStringLiteral("page"));
            // The first click may either move the picture forward or find it at the front already,
            // and both toasts are accepted. After it the picture is in front, so the second click
            // must report that.
            toasts.append(clickAndReadToast(toast, forward));
            toasts.append(clickAndReadToast(toast, forward));
            // With two pictures, one step takes the front one to the back. The next click has
            // nowhere left to go and must say so.
            toasts.append(clickAndReadToast(toast, backward));
            toasts.append(clickAndReadToast(toast, backward));
        }
        model->newDocument();
        pump();
    }
    const QString front = QStringLiteral("이미 맨 앞에 있습니다");
    // The size is tested first because at() needs a valid index: the list is empty when the toast
    // or a button was unavailable.
    const bool passed = toasts.size() == 6 && toasts.at(0) == QStringLiteral("그림을 고른 뒤 누르세요")
        && toasts.at(1).startsWith(QStringLiteral("글 속 그림은"))
        && (toasts.at(2) == QStringLiteral("앞으로 가져왔습니다") || toasts.at(2) == front) && toasts.at(3) == front
        && toasts.at(4) == QStringLiteral("뒤로 보냈습니다") && toasts.at(5) == QStringLiteral("이미 맨 뒤에 있습니다");
    reportWithDetail(run, "picture:stackOrder", passed, toasts.join(QStringLiteral(" | ")));
}

// Takes the border through four stages: opening the dialog from both buttons, applying settings,
// sampling the drawn page, and trying a change on a read-only document. Without the dialog,
// canvas, toast or an available button there is nothing to drive, and it fails at once.
void checkPageBorder(SelfTestRun &run, Ui::BxEditorViewModel *model)
{
    QObject *pageButton = run.object(QStringLiteral("ribbonPagePageBorderButton"));
    QObject *designButton = run.object(QStringLiteral("ribbonDesignPageBorderButton"));
    QObject *dialog = run.object(QStringLiteral("pageBorderDialog"));
    QObject *canvas = run.object(QStringLiteral("editorCanvas"));
    QObject *toast = run.object(QStringLiteral("toastNotification"));
    if (!dialog || !canvas || !toast || !available(pageButton) || !available(designButton)) {
        reportWithDetail(run, "page:border", false, QString());
        return;
    }
    model->newDocument();
    pump();
    model->setReadOnly(false);
    // Taken on the new page as a baseline: it must not be red, so that red at the same place later
    // can be put down to the border.
    const bool inkBefore = pageImageIsRedAt(canvas, 24);

    invokeClicked(designButton);
    pump5();
    const bool openedFromDesign = dialog->property("visible").toBool();
    // Closed between the two buttons, or the second could pass on the dialog the first one opened.
    QMetaObject::invokeMethod(dialog, "close", Qt::AutoConnection);
    pump5();
    invokeClicked(pageButton);
    pump5();
    const bool openedFromPage = dialog->property("visible").toBool();

    // The controls are looked up while the dialog is open from the second button. If one is
    // missing, the settings are not applied and the verdict fails.
    QQuickItem *content = dialog->property("contentItem").value<QQuickItem *>();
    QQuickItem *styleBox = findItemByName(content, QStringLiteral("pageBorderStyleCombo"));
    QQuickItem *fromBox = findItemByName(content, QStringLiteral("pageBorderFromCombo"));
    QQuickItem *gapBox = findItemByName(content, QStringLiteral("pageBorderGapBox"));
    QQuickItem *widthBox = findItemByName(content, QStringLiteral("pageBorderWidthCombo"));
    const bool controls = styleBox && fromBox && gapBox && widthBox;
    if (controls) {
        // Index 1 in the style box is expected to come back as solid, and index 1 in the from box
        // as fromPaper. The colour is red because the page samples look for red.
        styleBox->setProperty("currentIndex", 1);
        widthBox->setProperty("currentIndex", 4);
        fromBox->setProperty("currentIndex", 1);
        gapBox->setProperty("value", 24);
        dialog->setProperty("_color", QColor(Qt::red));
        callFunction(dialog, "_apply");
        QMetaObject::invokeMethod(dialog, "close", Qt::AutoConnection);
        pump5();
    }
    // Copied before the steps that follow, since the read-only attempt and the new document work
    // on the same model.
    const QVariantMap border = model->pageBorder();
    const bool inkAfter = pageImageIsRedAt(canvas, 24);
    // Red further in would mean that the colour covers more than a border line, so this sample
    // must stay clear while the one at 24 is red.
    const bool inkInside = pageImageIsRedAt(canvas, 60);

    model->setReadOnly(true);
    // Cleared so that a message from an earlier action cannot be taken for this refusal.
    toast->setProperty("lastMessage", QString());
    if (styleBox)
        styleBox->setProperty("currentIndex", 0);
    // The style was switched to index 0 first, so an apply that went through would change the
    // stored style. Finding solid afterwards shows that the document kept its border.
    callFunction(dialog, "_apply");
    pump();
    const QString lockedText = toast->property("lastMessage").toString();
    const bool lockHeld = model->pageBorder().value(QStringLiteral("style")).toString() == QLatin1String("solid");
    // The lock is lifted before the document is replaced, and the checks that come later find an
    // editable one.
    model->setReadOnly(false);
    model->newDocument();
    pump();

    const QString style = border.value(QStringLiteral("style")).toString();
    const bool fromPaper = border.value(QStringLiteral("fromPaper")).toBool();
    const double gap = border.value(QStringLiteral("gap")).toDouble();
    const bool passed = controls && openedFromDesign && openedFromPage && style == QLatin1String("solid") && fromPaper
        && std::abs(gap - 24) <= 0.01 && !inkBefore && inkAfter && !inkInside && lockHeld
        && lockedText.startsWith(QStringLiteral("편집이 제한된 문서라"));
    reportWithDetail(run, "page:border", passed,
                     QStringLiteral("opened %1/%2, style %3 from paper %4 gap %5, ink before %6 after %7 inside %8, locked: %9")
                         .arg(int(openedFromDesign))
                         .arg(int(openedFromPage))
                         .arg(style)
                         .arg(int(fromPaper))
                         .arg(gap)
                         .arg(int(inkBefore))
                         .arg(int(inkAfter))
                         .arg(int(inkInside))
                         .arg(lockedText));
}

} // namespace
} // namespace PictureTools

// The order matters for the first two: checkImageResizeSeeds works on the picture that
// checkImageResize inserted. The checks use the model without testing it, so a view model must be
// active.
void runPictureChecks(SelfTestRun &run)
{
    using namespace PictureTools;
    Ui::BxEditorViewModel *model = run.activeViewModel();
    checkImageResize(run, model);
    checkImageResizeSeeds(run, model);
    checkCrop(run, model);
    checkOnItsPage(run, model);
    checkStackOrder(run, model);
    checkPageBorder(run, model);
}

} // namespace brixo::Pennix::SelfTest
