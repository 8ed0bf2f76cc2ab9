/*
 * Translates a shape's defining, control and thread points and outline, refreshing line parameters
 * afterwards.
 */
#include "geometry/ShapeTransform.h"

#include "model/ShapeRecord.h"

void moveShapeBy(TPM_Path& s, TPointF d) {
    s.resetBoundary();
    s.FStartPt += d;
    s.FEndPt += d;
    s.FCenter += d;
    s.FBezierCp1 += d;
    s.FBezierCp2 += d;
    s.FStitchIn += d;
    s.FStitchOut += d;
    s.FClickedPoint += d;
    s.FData.translate(d);
    if (s.isLine())
        s.calcLineParam();
}
