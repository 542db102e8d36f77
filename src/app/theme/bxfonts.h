/*
 * Offers the typography in two forms: single values for family, size, weight and spacing, and
 * whole QFont presets. The single values are literals here, while the presets are composed in the
 * source file from literals of their own, so the two do not follow each other. The object keeps no
 * state and its properties have no change signal.
 */
#pragma once

#include <QFont>
#include <QObject>
#include <QString>

namespace brixo::Theme {

// Fixed font families, sizes and weights of the interface.
class BxFonts : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString uiFamily READ uiFamily CONSTANT)
    Q_PROPERTY(QString uiFallback READ uiFallback CONSTANT)
    Q_PROPERTY(QString monoFamily READ monoFamily CONSTANT)
    Q_PROPERTY(QString monoFallback READ monoFallback CONSTANT)
    Q_PROPERTY(int captionSize READ captionSize CONSTANT)
    Q_PROPERTY(int bodySize READ bodySize CONSTANT)
    Q_PROPERTY(int bodyLargeSize READ bodyLargeSize CONSTANT)
    Q_PROPERTY(int titleSize READ titleSize CONSTANT)
    Q_PROPERTY(int headingSize READ headingSize CONSTANT)
    Q_PROPERTY(int displaySize READ displaySize CONSTANT)
    Q_PROPERTY(double lineHeight READ lineHeight CONSTANT)
    Q_PROPERTY(double letterSpacing READ letterSpacing CONSTANT)
    Q_PROPERTY(int weightLight READ weightLight CONSTANT)
    Q_PROPERTY(int weightNormal READ weightNormal CONSTANT)
    Q_PROPERTY(int weightMedium READ weightMedium CONSTANT)
    Q_PROPERTY(int weightSemiBold READ weightSemiBold CONSTANT)
    Q_PROPERTY(int weightBold READ weightBold CONSTANT)
    Q_PROPERTY(QFont caption READ caption CONSTANT)
    Q_PROPERTY(QFont body READ body CONSTANT)
    Q_PROPERTY(QFont bodyLarge READ bodyLarge CONSTANT)
    Q_PROPERTY(QFont title READ title CONSTANT)
    Q_PROPERTY(QFont heading READ heading CONSTANT)
    Q_PROPERTY(QFont display READ display CONSTANT)
    Q_PROPERTY(QFont mono READ mono CONSTANT)
    Q_PROPERTY(QFont bodyMedium READ bodyMedium CONSTANT)
    Q_PROPERTY(QFont captionBold READ captionBold CONSTANT)
    Q_PROPERTY(QFont monoSmall READ monoSmall CONSTANT)

public:
    explicit BxFonts(QObject *parent = nullptr);
    ~BxFonts() override;

    // One shared object, built on first use; callers must not delete it.
    static BxFonts *instance();

    QString uiFamily() const { return QStringLiteral("Noto Sans KR"); }
    // Only a name: the presets set the main family alone, so code that wants this fallback has to
    // apply it itself.
    QString uiFallback() const { return QStringLiteral("Pretendard"); }
    QString monoFamily() const { return QStringLiteral("JetBrains Mono"); }
    QString monoFallback() const { return QStringLiteral("D2Coding"); }
    // In pixels; caption, captionBold and monoSmall are built with the same 12.
    int captionSize() const { return 12; }
    // Matches the 14 pixels of body, bodyMedium and mono.
    int bodySize() const { return 14; }
    int bodyLargeSize() const { return 16; }
    int titleSize() const { return 18; }
    int headingSize() const { return 20; }
    int displaySize() const { return 28; }
    // QFont has no line height, so the presets cannot carry this value; the text item must set it.
    double lineHeight() const { return 1.5; }
    double letterSpacing() const { return 0.0; }
    // On the scale of QFont::Weight. No preset uses 300; they range from 400 to 700.
    int weightLight() const { return 300; }
    int weightNormal() const { return 400; }
    int weightMedium() const { return 500; }
    int weightSemiBold() const { return 600; }
    int weightBold() const { return 700; }
    // Like the other presets, builds a new QFont on each call, so a caller can alter its copy
    // without affecting anyone else.
    QFont caption() const;
    QFont body() const;
    QFont bodyLarge() const;
    QFont title() const;
    QFont heading() const;
    QFont display() const;
    QFont mono() const;
    QFont bodyMedium() const;
    QFont captionBold() const;
    QFont monoSmall() const;
};

} // namespace brixo::Theme
