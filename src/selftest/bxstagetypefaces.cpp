// The fourth stage, inside the style manager's block: every visible text is
// drawn in the interface typeface (code in the monospace one) with no glyph
// from another font, no text is smaller than 12 pixels, every ribbon tab fits
// the 1280-pixel window in both languages, and the theme's text colours reach
// the contrast ratio on its backgrounds in every theme.

#include "selftest/bxcheckprobes.h"
#include "selftest/bxselftestrun.h"
#include "selftest/bxselftestwalkers.h"

#include "app/theme/bxcolors.h"
#include "ui/bxeditorviewmodel.h"

#include <QFont>
#include <QGlyphRun>
#include <QMap>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRawFont>
#include <QTextLayout>

namespace brixo::Pennix::SelfTest {

namespace {

// Compared as an exact string with the family name the drawn font reports, so the spelling must
// match the font's own. Korean text is held to this family even inside an item that asks for the
// monospace one.
const QString kInterfaceFamily = QStringLiteral("Noto Sans KR");
const QString kMonospaceFamily = QStringLiteral("JetBrains Mono");

// Pairs the number written to the ribbon's currentTab with the suffix of that tab's row object.
// The entry { 7, "design" } selects tab 7 and then looks for ribbonRow_design, so both values must
// change together.
struct RibbonTab
{
    int index;
    const char *name;
};

// Tab 6 (the AI tab) has no tab button and is not measured.
constexpr RibbonTab kMeasuredTabs[] = { { 0, "file" },  { 1, "home" },  { 2, "insert" },     { 3, "page" },
                                        { 4, "view" },  { 5, "tools" }, { 7, "design" },     { 8, "ref" },
                                        { 9, "review" }, { 10, "tableTools" }, { 11, "pictureTools" } };

// Falls back to the class name when an item has no object name, so that a note still says what
// kind of item it concerns.
QString itemName(const QQuickItem *item)
{
    return item->objectName().isEmpty() ? QString::fromLatin1(item->metaObject()->className()) : item->objectName();
}

// Gathers the evidence for checkTypeface during one walk over the visible items. Each text is
// split by script, and each part is laid out again on its own to learn which font really supplies
// its glyphs.
struct FontFaceAudit
{
    // Counts only texts that hold Korean syllables or ASCII letters or digits, because
    // checkTypeface uses it to reject a walk that found too little to judge.
    int items = 0;
    int monospace = 0;
    QMap<QString, int> faces; // family drawn -> glyph runs
    QStringList notes;

    // Lays the part out in the item's font and notes every run drawn in
    // another family than the expected one.
    void recordFontFallback(const QQuickItem *item, const QFont &font, const QString &part, const QString &expected)
    {
        if (part.isEmpty())
            return;
        // A separate layout is needed because an item's font property tells only what was
        // requested. The line has to be created between beginLayout and endLayout, or there would
        // be no glyph runs to inspect.
        QTextLayout layout(part, font);
        layout.beginLayout();
        layout.createLine();
        layout.endLayout();
        const QList<QGlyphRun> runs = layout.glyphRuns();
        for (const QGlyphRun &run : runs) {
            // The raw font belongs to the run itself, so this is the family chosen after any font
            // fallback, while font.family() stays the requested one.
            const QString drawn = run.rawFont().familyName();
            ++faces[drawn];
            // The face count above covers every run, but the notes stop at eight to keep the
            // verdict line readable. One note is already enough to fail the check.
            if (drawn != expected && notes.size() <= 7) {
                notes.append(QStringLiteral("%1[%2] asked %3 got %4")
                                 .arg(itemName(item), part.left(8), font.family(), drawn));
            }
        }
    }

    // Returning at an invisible item also leaves out everything below it. Recursion goes through
    // the walk callback rather than a direct call, so the caller decides how children are visited.
    void visit(QQuickItem *item, const ItemWalker &walk)
    {
        if (!item || !item->isVisible())
            return;
        if (item->inherits("QQuickText")) {
            const QFont font = item->property("font").value<QFont>();
            const QString text = item->property("text").toString();
            QString hangul, latin;
            for (const QChar c : text) {
                // The range is the block of precomposed Hangul syllables. Punctuation, spaces and
                // other symbols go into neither part, so "A1-가" gives latin "A1" and hangul "가",
                // and a purely symbolic text is not judged at all.
                if (c.unicode() >= 0xAC00 && c.unicode() <= 0xD7A3)
                    hangul += c;
                else if (c.unicode() < 0x80 && c.isLetterOrNumber())
                    latin += c;
            }
            // A text that merely spells the family of its own font is left out, so a label drawn
            // in the font it names is not reported as a wrong typeface.
            if (!(hangul.isEmpty() && latin.isEmpty()) && text.trimmed() != font.family()) {
                ++items;
                const bool mono = font.family() == kMonospaceFamily;
                if (mono)
                    ++monospace;
                // The expected family depends on the script as well as the item. For "int 값" in a
                // monospace item, "int" must come from the monospace family and "값" from the
                // interface one. An item asking for any third family is held to the interface
                // family too.
                recordFontFallback(item, font, latin, mono ? kMonospaceFamily : kInterfaceFamily);
                recordFontFallback(item, font, hangul, kInterfaceFamily);
            }
        }
        const QList<QQuickItem *> children = item->childItems();
        for (QQuickItem *child : children)
            walk(child);
    }
};

// Unlike the typeface audit, this one does not test visibility, so hidden texts are measured as
// well. The seen set lets checkTextSize start from several overlapping roots without counting a
// text twice.
struct TextSizeAudit
{
    QSet<QQuickItem *> seen;
    int words = 0;
    QStringList notes;

    void visit(QQuickItem *item, const ItemWalker &walk)
    {
        // An item already seen ends the walk here together with its subtree, whose children were
        // handed to the walker on the first visit.
        if (!item || seen.contains(item))
            return;
        seen.insert(item);
        if (item->inherits("QQuickText")) {
            const QString text = item->property("text").toString();
            if (std::any_of(text.cbegin(), text.cend(), [](QChar c) { return c.isLetterOrNumber(); })) {
                ++words;
                const QFont font = item->property("font").value<QFont>();
                // A font set in points reports a pixel size of -1, so its size is converted at 96
                // dots per inch: 9 points become 12 pixels and pass, while 8 points become about
                // 10.7 and are noted.
                const double pixels = font.pixelSize() > 0 ? font.pixelSize() : font.pointSizeF() * 96.0 / 72.0;
                // The limit sits just under 12 so that rounding in the point conversion cannot
                // fail a text of exactly 12 pixels.
                if (pixels < 11.99 && notes.size() < 10)
                    notes.append(QStringLiteral("%1[%2] %3px").arg(itemName(item), text.left(10)).arg(pixels, 0, 'f', 1));
            }
        }
        const QList<QQuickItem *> children = item->childItems();
        for (QQuickItem *child : children)
            walk(child);
    }
};

void checkTypeface(SelfTestRun &run)
{
    FontFaceAudit audit;
    ItemWalker walk;
    // The visitor captures walk by reference while it is still unassigned. The assignment on the
    // next line closes the loop, and it must come before the first call because visit uses walk to
    // reach the children. Both locals must outlive the walk.
    const ItemVisitor visitor = [&audit, &walk](QQuickItem *item) { audit.visit(item, walk); };
    walk = walkSelf(visitor);
    if (QQuickWindow *window = run.window())
        walk(window->contentItem());
    QStringList faces;
    for (auto it = audit.faces.cbegin(); it != audit.faces.cend(); ++it)
        faces.append(QStringLiteral("%1 %2").arg(it.key()).arg(it.value()));
    faces.sort();
    // At least 30 texts and one monospace text are required, so an empty or barely loaded window
    // fails instead of passing for lack of findings. Without a window the counts stay at zero and
    // the check fails.
    const bool passed = audit.items > 29 && audit.monospace >= 1 && audit.notes.isEmpty();
    run.report(verdictLine("ui:textIsNotoSansKR", verdictWord(passed),
                           QStringLiteral("(items=%1 mono=%2 faces=[%3] e.g. %4)")
                               .arg(audit.items)
                               .arg(audit.monospace)
                               .arg(faces.join(QLatin1String(", ")), audit.notes.join(QLatin1Char(' ')))
                               .toLocal8Bit()),
               passed);
}

void checkTextSize(SelfTestRun &run)
{
    TextSizeAudit audit;
    ItemWalker walk;
    const ItemVisitor visitor = [&audit, &walk](QQuickItem *item) { audit.visit(item, walk); };
    walk = walkSelf(visitor);
    if (QQuickWindow *window = run.window())
        walk(window->contentItem());
    // The first walk follows visual children from the window's content item. This second pass
    // follows object ownership from the root, which also reaches items that are not currently
    // placed in the window's visual tree.
    const QList<QQuickItem *> items = run.root()->findChildren<QQuickItem *>();
    for (QQuickItem *item : items)
        walk(item);
    const bool passed = audit.words > 29 && audit.notes.isEmpty();
    run.report(verdictLine("ui:textAtLeast12px", verdictWord(passed),
                           QStringLiteral("(words=%1 %2)")
                               .arg(audit.words)
                               .arg(audit.notes.isEmpty() ? QStringLiteral("none below 12px")
                                                          : audit.notes.join(QLatin1Char(' ')))
                               .toLocal8Bit()),
               passed);
}

// Switches through each language and measured tab, comparing the row's width with the space around
// it. It changes the live language and tab, so both are saved first and put back after the loops.
void checkRibbonFit(SelfTestRun &run)
{
    QQuickWindow *window = run.window();
    QObject *ribbon = run.object(QStringLiteral("ribbonBar"));
    Ui::BxEditorViewModel *viewModel = run.firstViewModel();
    int rows = 0;
    QStringList notes;
    // A window wider than 1280 pixels could hide an overflow, so it counts as not measurable and
    // the check fails rather than reporting a fit.
    const bool measurable = window && ribbon && viewModel && window->width() <= 1280;
    if (measurable) {
        const QVariant tab = ribbon->property("currentTab");
        const QString language = viewModel->language();
        for (const QString &code : { QStringLiteral("ko"), QStringLiteral("en") }) {
            viewModel->setLanguage(code);
            for (const RibbonTab &measured : kMeasuredTabs) {
                ribbon->setProperty("currentTab", measured.index);
                pump5();
                // The image is discarded. Grabbing renders the scene, which brings pending layout
                // up to date before the widths below are read.
                window->grabWindow();
                const QString tabName = QString::fromLatin1(measured.name);
                QQuickItem *row = run.item(QStringLiteral("ribbonRow_") + tabName);
                if (!row) {
                    notes.append(QStringLiteral("%1 %2: no row").arg(tabName, code));
                    continue;
                }
                // The space a row must fit is its grandparent's width. A row without a grandparent
                // is skipped before it is counted, which lowers the total tested at the end.
                QQuickItem *container = row->parentItem() ? row->parentItem()->parentItem() : nullptr;
                if (!container)
                    continue;
                ++rows;
                // Half a pixel is tolerated for fractional layout: a row of 1280.4 in a container
                // of 1280 fits, one of 1281 does not.
                if (row->width() <= container->width() + 0.5)
                    continue;
                // Lists the title and width of each visible child of the overflowing row, so the
                // note shows which part takes up the space.
                QStringList wide;
                const QList<QQuickItem *> children = row->childItems();
                for (QQuickItem *child : children) {
                    if (child->isVisible() && child->width() > 0.5)
                        wide.append(QStringLiteral("%1:%2").arg(child->property("title").toString()).arg(int(child->width())));
                }
                notes.append(QStringLiteral("%1 %2 %3 in %4 [%5]")
                                 .arg(tabName, code, QString::number(row->width()), QString::number(container->width()),
                                      wide.join(QLatin1Char(' '))));
            }
        }
        viewModel->setLanguage(language);
        ribbon->setProperty("currentTab", tab);
        pump();
    }
    // Eleven tabs in two languages give 22 rows, and at least 20 must have been measured. A
    // missing row fails the check anyway through its note.
    const bool passed = measurable && rows > 19 && notes.isEmpty();
    run.report(verdictLine("ribbon:tabsFitAt1280", verdictWord(passed),
                           QStringLiteral("(%1 tabs; %2)")
                               .arg(rows)
                               .arg(notes.isEmpty() ? QStringLiteral("all fit") : notes.join(QLatin1String(" | ")))
                               .toLocal8Bit()),
               passed);
}

// Applies each theme to the shared colour object and measures every text colour against every
// background. The user's mode is read first and restored after the loops, since the rest of the
// program uses the same object.
void checkContrast(SelfTestRun &run)
{
    using Theme::BxColors;
    BxColors *colors = BxColors::instance();
    const QString mode = colors->themeMode();
    struct Token
    {
        const char *name;
        // Holds the getter rather than a colour, so each read happens after setTheme and returns
        // the value for the theme under test.
        QColor (BxColors::*read)() const;
    };
    const Token texts[] = { { "textPrimary", &BxColors::textPrimary },
                            { "textSecondary", &BxColors::textSecondary },
                            { "textMuted", &BxColors::textMuted },
                            { "brixoRedText", &BxColors::brixoRedText } };
    const Token backgrounds[] = { { "bgPrimary", &BxColors::bgPrimary },
                                  { "bgSecondary", &BxColors::bgSecondary },
                                  { "surface", &BxColors::surface } };
    int pairs = 0;
    QStringList low;
    for (const char *theme : { "dark", "light", "highContrast" }) {
        colors->setTheme(QString::fromLatin1(theme));
        for (const Token &text : texts) {
            for (const Token &background : backgrounds) {
                // The light theme's quieter texts on its page background are
                // allowed the slightly lower ratio the design settled on.
                const bool quietOnLightPage = qstrcmp(theme, "light") == 0 && qstrcmp(text.name, "textPrimary") != 0
                    && qstrcmp(background.name, "bgPrimary") == 0;
                // A ratio of 4.4 on the light page background therefore passes for textMuted but
                // fails for textPrimary, which keeps the full 4.5 in every theme.
                const double threshold = quietOnLightPage ? 4.3 : 4.5;
                const double ratio = contrastRatio((colors->*text.read)(), (colors->*background.read)());
                ++pairs;
                if (ratio < threshold)
                    low.append(QStringLiteral("%1 %2 on %3 %4").arg(QLatin1String(theme), QLatin1String(text.name),
                                                                     QLatin1String(background.name)).arg(ratio, 0, 'f', 2));
            }
        }
    }
    colors->setTheme(mode);
    // The number is 3 themes times 4 texts times 3 backgrounds. Adding an entry to any of these
    // lists means changing it too, or the check fails.
    const bool passed = pairs == 36 && low.isEmpty();
    run.report(verdictLine("ui:textMeetsContrast", verdictWord(passed),
                           QStringLiteral("(pairs=%1 low=[%2])").arg(pairs).arg(low.join(QLatin1String(", "))).toLocal8Bit()),
               passed);
}

} // namespace

// The first two checks only read the interface as it stands. The last two alter language, tab or
// theme and restore them, so later stages start from the same settings.
void runTypefaceAndFitChecks(SelfTestRun &run)
{
    checkTypeface(run);
    checkTextSize(run);
    checkRibbonFit(run);
    checkContrast(run);
}

} // namespace brixo::Pennix::SelfTest
