#pragma once

// Selecting with the keyboard, on top of the shared canvas test support.

#include "bxcanvastestsupport.h"

#include "text/bxextendeddocument.h"

#include <QTextCursor>

// Selects from anchor to position with the arrow keys, as a user would; a
// negative position only places the caret.
inline void selectRange(QObject *canvas, int anchor, int position = -1)
{
    typeKey(canvas, Qt::Key_Home, {}, Qt::ControlModifier);
    for (int i = 0; i < anchor; ++i)
        typeKey(canvas, Qt::Key_Right);
    for (int i = anchor; i < position; ++i)
        typeKey(canvas, Qt::Key_Right, {}, Qt::ShiftModifier);
    for (int i = qMax(position, 0); i < anchor && position >= 0; ++i)
        typeKey(canvas, Qt::Key_Left, {}, Qt::ShiftModifier);
}
