#pragma once

// The line style of shapes that an operation creates: the current pen of the
// line palette (palette index, colour, thickness, dash). New shapes also take
// the next id of the window's id counter (counter + 1).

#include "base/Colors.h"
#include "model/ShapeRecord.h"

class TDrawPallet;

struct TLineStyle {
    int palletIndex = 0;
    TAlphaColor color = 0;
    float thickness = 0.0f;
    TStrokeDash dash = TStrokeDash::Solid;

    // The style of a palette entry in its current background mode.
    static TLineStyle fromPallet(const TDrawPallet& entry, int index);
    // The style a shape is drawn with.
    static TLineStyle of(const TPM_Path& shape);
    // Gives the shape this style.
    void applyTo(TPM_Path& shape) const;
};

// An empty shape (type "OTHER") in the style with id ++idCounter.
TPM_PathPtr newShapeInStyle(const TLineStyle& style, int& idCounter);
