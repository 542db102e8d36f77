/*
 * Publishes the gaps, paddings and fixed sizes of the interface as constant properties. The object
 * has no state and the getters return independent literals: none is computed from another, so
 * sizes that belong together must be kept in step by hand. There is no change signal, so the
 * values have to stay fixed while the program runs.
 */
#pragma once

#include <QObject>

namespace brixo::Theme {

// Fixed gaps and sizes in device-independent pixels.
class BxSpacing : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int base READ base CONSTANT)
    Q_PROPERTY(int xxs READ xxs CONSTANT)
    Q_PROPERTY(int xs READ xs CONSTANT)
    Q_PROPERTY(int sm READ sm CONSTANT)
    Q_PROPERTY(int md READ md CONSTANT)
    Q_PROPERTY(int lg READ lg CONSTANT)
    Q_PROPERTY(int xl READ xl CONSTANT)
    Q_PROPERTY(int xxl READ xxl CONSTANT)
    Q_PROPERTY(int xxxl READ xxxl CONSTANT)
    Q_PROPERTY(int toolbarHeight READ toolbarHeight CONSTANT)
    Q_PROPERTY(int ribbonHeight READ ribbonHeight CONSTANT)
    Q_PROPERTY(int tabBarHeight READ tabBarHeight CONSTANT)
    Q_PROPERTY(int statusBarHeight READ statusBarHeight CONSTANT)
    Q_PROPERTY(int inputHeight READ inputHeight CONSTANT)
    Q_PROPERTY(int ribbonPadding READ ribbonPadding CONSTANT)
    Q_PROPERTY(int ribbonGroupGap READ ribbonGroupGap CONSTANT)
    Q_PROPERTY(int buttonPaddingV READ buttonPaddingV CONSTANT)
    Q_PROPERTY(int buttonPaddingH READ buttonPaddingH CONSTANT)
    Q_PROPERTY(int panelPadding READ panelPadding CONSTANT)
    Q_PROPERTY(int dialogPadding READ dialogPadding CONSTANT)
    Q_PROPERTY(int cardPadding READ cardPadding CONSTANT)
    Q_PROPERTY(int comboHeight READ comboHeight CONSTANT)
    Q_PROPERTY(int touchTarget READ touchTarget CONSTANT)
    Q_PROPERTY(int windowButtonSize READ windowButtonSize CONSTANT)
    Q_PROPERTY(int sidebarWidth READ sidebarWidth CONSTANT)
    Q_PROPERTY(int sidebarCollapsedWidth READ sidebarCollapsedWidth CONSTANT)
    Q_PROPERTY(int panelWidth READ panelWidth CONSTANT)
    Q_PROPERTY(int panelWidthWide READ panelWidthWide CONSTANT)
    Q_PROPERTY(int windowMinWidth READ windowMinWidth CONSTANT)
    Q_PROPERTY(int windowMinHeight READ windowMinHeight CONSTANT)
    Q_PROPERTY(int homePanelWidth READ homePanelWidth CONSTANT)
    Q_PROPERTY(int cardWidth READ cardWidth CONSTANT)
    Q_PROPERTY(int cardHeight READ cardHeight CONSTANT)
    Q_PROPERTY(int cardThumbHeight READ cardThumbHeight CONSTANT)

public:
    explicit BxSpacing(QObject *parent = nullptr);
    ~BxSpacing() override;

    // Shared by all callers and destroyed at program end, not by them.
    static BxSpacing *instance();

    // The steps from xs to xxxl are multiples of this 4; xxs is half of it. The getters do not use
    // it, so changing it alone rescales nothing.
    int base() const { return 4; }
    int xxs() const { return 2; }
    int xs() const { return 4; }
    int sm() const { return 8; }
    int md() const { return 12; }
    int lg() const { return 16; }
    int xl() const { return 24; }
    int xxl() const { return 32; }
    int xxxl() const { return 48; }
    int toolbarHeight() const { return 36; }
    // With ribbonPadding above and below, 94 of the 110 pixels remain for content.
    int ribbonHeight() const { return 110; }
    int tabBarHeight() const { return 32; }
    int statusBarHeight() const { return 32; }
    int inputHeight() const { return 30; }
    int ribbonPadding() const { return 8; }
    int ribbonGroupGap() const { return 12; }
    // Counts once per side: a button grows by 12 pixels in height and, with buttonPaddingH, by 20
    // in width.
    int buttonPaddingV() const { return 6; }
    int buttonPaddingH() const { return 10; }
    int panelPadding() const { return 12; }
    int dialogPadding() const { return 24; }
    int cardPadding() const { return 16; }
    // Two pixels lower than inputHeight, so a combo box and an input side by side differ slightly.
    int comboHeight() const { return 28; }
    // Larger than toolbarHeight and inputHeight, so it does not fit inside a row of either height.
    int touchTarget() const { return 44; }
    // Equal to toolbarHeight: a square button of this size fills the bar from top to bottom.
    int windowButtonSize() const { return 36; }
    int sidebarWidth() const { return 280; }
    // Collapsing the sidebar from 280 to 48 frees 232 pixels.
    int sidebarCollapsedWidth() const { return 48; }
    int panelWidth() const { return 220; }
    int panelWidthWide() const { return 250; }
    // At this width an open sidebar (280) and a normal panel (220) leave 780 pixels between them.
    int windowMinWidth() const { return 1280; }
    // Toolbar, ribbon, tab bar and status bar take 36 + 110 + 32 + 32 = 210 pixels together,
    // leaving 590 at this height.
    int windowMinHeight() const { return 800; }
    int homePanelWidth() const { return 380; }
    int cardWidth() const { return 160; }
    int cardHeight() const { return 140; }
    // Leaves 20 pixels of cardHeight below the thumbnail; raise both together to keep that strip.
    int cardThumbHeight() const { return 120; }
};

} // namespace brixo::Theme
