#pragma once

// Small documents for the export tests, built in code so every figure the
// tests check follows from the shapes here.

#include "model/LinePalette.h"
#include "model/ShapeList.h"

#include <memory>

namespace samples {

// Shape builders: each adds the shape to doc on the given layer and returns it.
// Style: palette index, the entry's light-background colour, thickness and dash.
TPM_Path& addLine(TShapeList& doc, TPointF a, TPointF b, int pallet = 1, int layer = 0);
TPM_Path& addBezier(TShapeList& doc, TPointF a, TPointF c1, TPointF c2, TPointF b, int pallet = 1,
                    int layer = 0);
// Arc about centre from start through sweep degrees (clockwise on the screen).
TPM_Path& addArc(TShapeList& doc, TPointF centre, float radius, float startDeg, float sweepDeg,
                 int pallet = 1, int layer = 0);
TPM_Path& addEllipse(TShapeList& doc, TPointF centre, float w, float h, int pallet = 1,
                     int layer = 0);
TPM_Path& addDot(TShapeList& doc, TPointF centre, float radius, int pallet = 1, int layer = 0);
// A diamond stitching hole 0.8 x 2.2 mm turned by 45 degrees, palette entry 36.
TPM_Path& addHole(TShapeList& doc, TPointF centre, int layer = 0);
// A template: the closed rectangle as move-to, three line-tos and a close.
TPM_Path& addTemplateRect(TShapeList& doc, TPointF topLeft, float w, float h, int pallet = 1,
                          int layer = 0);
// A text shape whose outline is a small closed "L" glyph at the anchor.
TPM_Path& addText(TShapeList& doc, TPointF anchor, int pallet = 2, int layer = 0);

// An empty document with layer 0.
std::unique_ptr<TShapeList> emptyDocument();

// A card pocket of a wallet: a 95 x 80 mm rounded rectangle (four lines and
// four 90-degree corner arcs, the bottom line drawn the other way), twenty
// stitching holes along the top, a dashed fold line, a thumb cut (Bezier), a
// snap hole (circle), an oval window (ellipse), a dot, a template and a text.
std::unique_ptr<TShapeList> walletDocument();

// The built-in palette in its light-background colours.
TPalletList lightPallets();

} // namespace samples
