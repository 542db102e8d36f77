/*
 * Composes the ready-made interface fonts. Each preset passes its own literals to composeFont, and
 * these repeat the families, sizes and weights of the header's getters, so both places must be
 * changed together.
 */
#include "app/theme/bxfonts.h"

namespace brixo::Theme {

BxFonts::BxFonts(QObject *parent)
    : QObject(parent)
{
}

BxFonts::~BxFonts() = default;

BxFonts *BxFonts::instance()
{
    static BxFonts object;
    return &object;
}

namespace {
// Family, pixel size and weight only; everything else stays the toolkit's default.
QFont composeFont(const QString &family, int pixelSize, int weight)
{
    QFont font(family);
    // A pixel size replaces the point size: pointSize() of these fonts returns -1.
    font.setPixelSize(pixelSize);
    // The numbers are those of Qt's own enum: 400 is Normal, 500 Medium, 600 DemiBold and 700
    // Bold.
    font.setWeight(static_cast<QFont::Weight>(weight));
    return font;
}
} // namespace

QFont BxFonts::caption() const { return composeFont(QStringLiteral("Noto Sans KR"), 12, 400); }
QFont BxFonts::body() const { return composeFont(QStringLiteral("Noto Sans KR"), 14, 400); }
QFont BxFonts::bodyLarge() const { return composeFont(QStringLiteral("Noto Sans KR"), 16, 400); }
QFont BxFonts::title() const { return composeFont(QStringLiteral("Noto Sans KR"), 18, 600); }
QFont BxFonts::heading() const { return composeFont(QStringLiteral("Noto Sans KR"), 20, 700); }
QFont BxFonts::display() const { return composeFont(QStringLiteral("Noto Sans KR"), 28, 700); }
// Same size and weight as body, so code and running text can share a line.
QFont BxFonts::mono() const { return composeFont(QStringLiteral("JetBrains Mono"), 14, 400); }
QFont BxFonts::bodyMedium() const { return composeFont(QStringLiteral("Noto Sans KR"), 14, 500); }
QFont BxFonts::captionBold() const { return composeFont(QStringLiteral("Noto Sans KR"), 12, 700); }
QFont BxFonts::monoSmall() const { return composeFont(QStringLiteral("JetBrains Mono"), 12, 400); }

} // namespace brixo::Theme
