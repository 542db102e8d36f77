#pragma once

// The icon rendering audit: finds the tinted icons of a subtree that drew
// next to nothing in a picture of the window.

#include <QStringList>

QT_BEGIN_NAMESPACE
class QImage;
class QQuickItem;
class QQuickWindow;
QT_END_NAMESPACE

namespace brixo::Pennix {

// True for an item that draws one of the program's tinted icons: a BxIcon
// (the icon provider's tinted image) or a MultiEffect where the toolkit has it.
bool isTintedIconItem(const QQuickItem *item);

// For each visible tinted icon of at least 8 x 8 units under `root` (itself
// included, skipping subtrees whose cumulative opacity is below 0.5) counts
// the pixels of its area in `image` (a grab of `window`, ARGB32) that differ
// from the area's most frequent colour by 40 or more in some channel. Adds 1
// to `iconCount` per audited icon, lowers `leastInk` (-1 while none) and
// returns "<label>=<ink>" for each icon with at most 5 ink pixels.
QStringList auditIconRendering(QQuickWindow *window, const QImage &image, QQuickItem *root, int &iconCount,
                               int &leastInk);

} // namespace brixo::Pennix
