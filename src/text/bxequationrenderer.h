#pragma once

#include <QByteArray>
#include <QCache>
#include <QImage>
#include <QString>

namespace brixo::Doc {

// A laid-out piece of a formula: the picture and where its baseline lies.
struct BxEquationBox
{
    QImage image;
    double ascent = 0.0;
    double descent = 0.0;
};

// Draws formulas written in a small LaTeX subset (fractions, roots, scripts,
// Greek letters and common symbols) as transparent pictures. Keeps nothing.
class BxEquationRenderer
{
public:
    // Nesting of fractions, roots and scripts beyond this depth is drawn as
    // plain text, so hostile input cannot exhaust the stack.
    static constexpr int MaxNestingDepth = 24;
    // No picture side grows beyond this many pixels.
    static constexpr int MaxImageSide = 8192;

    static QImage render(const QString &latex, double pointSize);
    static QByteArray renderPng(const QString &latex, int maxWidth, int maxHeight);
    static BxEquationBox layout(const QString &latex, double size);
    static BxEquationBox layoutText(const QString &text, double size, bool italic);
    static BxEquationBox layoutFraction(const QString &numerator, const QString &denominator,
                                        double size);
    static BxEquationBox layoutSqrt(const QString &radicand, double size);
    static QString symbolFor(const QString &name);

private:
    static BxEquationBox layoutAt(const QString &latex, double size, int depth);
    static BxEquationBox fractionAt(const QString &numerator, const QString &denominator,
                                    double size, int depth);
    static BxEquationBox sqrtAt(const QString &radicand, double size, int depth);
};

// The pictures of the formulas a layouter draws, by their LaTeX text. A
// document with thousands of formulas keeps only as many as fit the budget;
// the rest are drawn again when they come back into view.
class BxEquationImageCache
{
public:
    // Kilobytes of pictures kept at most.
    static constexpr int MaxKilobytes = 32 * 1024;

    BxEquationImageCache() : m_images(MaxKilobytes) {}

    // The picture of the formula at the renderer's size, drawn on a miss.
    QImage image(const QString &latex, double pointSize);
    qsizetype count() const { return m_images.count(); }
    int kilobytes() const { return int(m_images.totalCost()); }
    void clear() { m_images.clear(); }

private:
    QCache<QString, QImage> m_images;
};

} // namespace brixo::Doc
