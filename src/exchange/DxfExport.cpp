/*
 * Sends each shape to whichever of the two DXF writers is given; when both are given, R14 is used.
 * R14 gets a native entity for each kind of shape (line, spline, circle or ellipse, arc, dot
 * circle, else path data), on a layer named by the palette index. R12 gets only lines and circles,
 * with everything else flattened to lines. writeDXF builds one writer and feeds it every member of
 * every plan item, in order.
 */
#include "exchange/DxfExport.h"

#include "exchange/DxfR12Writer.h"
#include "exchange/DxfR14Writer.h"

#include <cmath>

void addToDXF(const TPM_Path& shape, TDXFR12Writer* dxfR12, TDXFR14Writer* dxfR14, float dotRadius,
              bool convertHolesToDots) {
    // Dots, and holes when convertHolesToDots is set, become circles of dotRadius. In R14 this
    // test comes after the line, curve, ellipse and arc branches, so those kinds keep their own
    // form.
    const bool asDot = shape.FShapeType == ShapeType::Dot || (shape.isHole() && convertHolesToDots);
    if (dxfR14) {
        const QString layer = QString::number(shape.FPalletIndex);
        const TDxfLineType lt(shape.FDash);
        // No explicit colour is given, so beginEntity writes no 62 group and the layer's colour
        // applies.
        const int aci = kDxfColorByLayer;
        if (shape.isLine()) {
            dxfR14->AddLine(shape.FStartPt, shape.FEndPt, lt, aci, layer);
        } else if (shape.isBezier()) {
            dxfR14->AddBezierSpline(shape.FStartPt, shape.FBezierCp1, shape.FBezierCp2,
                                    shape.FEndPt, lt, aci, layer);
        } else if (shape.isEllipse()) {
            if (shape.isCircle())
                dxfR14->AddCircle(shape.FCenter, shape.FWidth / 2.0, lt, aci, layer);
            else
                dxfR14->AddEllipse(shape.FCenter, shape.FRotation, shape.FWidth / 2.0,
                                   shape.FHeight / 2.0, lt, aci, layer);
        } else if (shape.isArc()) {
            // The sweep's magnitude is passed as the sweep and its sign as clockwiseOnScreen;
            // 0.0001 and 0.00001 are the radius and angle tolerances.
            dxfR14->AddArcCenterTwoPointsAbsSweep(
                shape.FCenter, shape.FStartPt, shape.FEndPt, std::fabs(double(shape.FSweepAngle)),
                0.0001, 0.00001, lt, aci, layer, shape.FSweepAngle > 0.0f);
        } else if (asDot) {
            dxfR14->AddCircle(shape.FCenter, dotRadius, lt, aci, layer);
        } else {
            dxfR14->AddPathData(shape.FData, lt, aci, layer);
        }
        return;
    }
    // With neither writer given, the shape is dropped.
    if (!dxfR12)
        return;
    if (shape.isLine())
        dxfR12->addLine(shape.FStartPt, shape.FEndPt);
    else if (shape.isCircle())
        dxfR12->addCircle(shape.FCenter, shape.FWidth / 2.0);
    else if (asDot)
        dxfR12->addCircle(shape.FCenter, dotRadius);
    else
        dxfR12->addFlattenedPath(shape.FData);
}

QByteArray writeDXF(const TExportPlan& plan, const TExportOptions& opt) {
    if (opt.FUseDXFR14) {
        TDXFR14Writer w;
        for (const TExportItem& item : plan.items) {
            for (int m : item.members)
                addToDXF(plan.shape(m), nullptr, &w, opt.FSVGDotRadius, opt.FSVG_as_dots);
        }
        return w.toBytes();
    }
    // Only the R12 writer takes FDXFExportInvertY; the R14 writer negates y in point().
    TDXFR12Writer w(opt.FDXFExportInvertY);
    for (const TExportItem& item : plan.items) {
        for (int m : item.members)
            addToDXF(plan.shape(m), &w, nullptr, opt.FSVGDotRadius, opt.FSVG_as_dots);
    }
    return w.toBytes();
}
