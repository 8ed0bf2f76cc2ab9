/*
 * Builds, measures and stores one shape of the document. Each draw method sets the shape type and
 * its defining points, rebuilds the outline FData, and, for Bezier, arc and ellipse, flattens it
 * to line segments. The derived geometry — control points, bounds and centre — is computed from
 * those values. The bounds and the Bezier quarter points are cached until resetBoundary clears
 * them, so every change to geometry must go through it. toJson and loadJson write and read one
 * project-file object with a fixed set of keys. ellipseToBeziers splits an elliptical arc into
 * Bezier shapes of at most a quarter turn each.
 */
#include "model/ShapeRecord.h"

#include "base/BezierArcLength.h"
#include "base/Error.h"
#include "base/JsonWriter.h"
#include "base/NumberText.h"
#include "model/JsonRead.h"

#include <algorithm>
#include <cmath>

QString guidToText(const QUuid& g) {
    // Uppercase and braced, the text form written for "guid" and "ctlg".
    return g.toString(QUuid::WithBraces).toUpper();
}

TPM_Path::TPM_Path(int palletIdx, TAlphaColor color, float thickness, TStrokeDash dash, int id) {
    FColor = color;
    FDash = dash;
    FThickness = thickness;
    FID = id;
    // Each construction draws a new random GUID; loadJson replaces it only when the file holds
    // one.
    FGUID = QUuid::createUuid();
    FPalletIndex = palletIdx;
}

std::unique_ptr<TPM_Path> TPM_Path::createCopy() const {
    return std::unique_ptr<TPM_Path>(new TPM_Path(fields()));
}

void TPM_Path::restoreFields(const TPM_PathFields& f) {
    // Assigning to the base part replaces every stored field at once. The caches are then dropped
    // so bounds are recomputed from the restored outline.
    static_cast<TPM_PathFields&>(*this) = f;
    resetBoundary();
}

void TPM_Path::copyPalletValuesFrom(const TPM_Path& src) {
    FPalletIndex = src.FPalletIndex;
    FColor = src.FColor;
    FThickness = src.FThickness;
    FDash = src.FDash;
}

void TPM_Path::clearTempParams() {
    FTemp_HasStichingHole = false;
    FTemp_vector = {};
    FTemp_OnPath = nullptr;
}

void TPM_Path::resetBoundary() {
    // Must follow any change to FData or the defining points, because getBoundary and the Bezier
    // quarter points trust these caches.
    FIsBoundaryCalculated = false;
    FControlPointsCache.clear();
}

bool TPM_Path::isCircle() const {
    return isEllipse() && std::fabs(double(FWidth) - FHeight) <= 0.001;
}

// ---------------------------------------------------------------------------
// Outline builders

namespace {

// The usual cubic handle ratio for a quarter circle, 4/3·(√2−1).
constexpr float kEllipseK = 0.5522847498f;

// The four curves of the ellipse in the box, starting at the left end of the
// horizontal axis; no close point.
void appendEllipseCurves(TPathData& d, float left, float top, float right, float bottom) {
    const double mx = (double(left) + right) / 2;
    const double my = (double(top) + bottom) / 2;
    const double w = (double(right) - left) / 2;
    const double h = (double(bottom) - top) / 2;
    const double k = kEllipseK;
    auto P = [](double x, double y) { return TPointF{float(x), float(y)}; };
    d.moveTo(P(left, my));
    d.curveTo(P(left, my - k * h), P(mx - k * w, top), P(mx, top));
    d.curveTo(P(mx + k * w, top), P(right, my - k * h), P(right, my));
    d.curveTo(P(right, my + k * h), P(mx + k * w, bottom), P(mx, bottom));
    d.curveTo(P(mx - k * w, bottom), P(left, my + k * h), P(left, my));
}

// Smaller radii get a finer tolerance so small arcs keep their shape. Example: r = 0.8 gives
// 0.8/30 ≈ 0.027; from r = 5 up the tolerance is a fixed 0.3, the same as Bezier and ellipse.
float arcFlatness(float r) {
    if (r < 0.5f)
        return r / 20;
    if (r < 1.0f)
        return r / 30;
    if (r < 2.0f)
        return r / 40;
    if (r < 5.0f)
        return r / 50;
    return 0.3f;
}

} // namespace

void TPM_Path::drawLinePath(TPointF st, TPointF ep) {
    resetBoundary();
    FShapeType = ShapeType::Line;
    FStartPt = st;
    FEndPt = ep;
    FData.clear();
    FData.moveTo(st);
    FData.lineTo(ep);
    // Lines are not flattened; their slope form is refreshed from the new end points.
    calcLineParam();
}

void TPM_Path::drawBezierPath(TPointF st, TPointF cp1, TPointF cp2, TPointF ep) {
    resetBoundary();
    FShapeType = ShapeType::Bezier;
    FStartPt = st;
    FBezierCp1 = cp1;
    FBezierCp2 = cp2;
    FEndPt = ep;
    FData.clear();
    FData.moveTo(st);
    FData.curveTo(cp1, cp2, ep);
    flattenAndClean(0.3f);
}

void TPM_Path::drawArcPath(TPointF center, TPointF radius, TPointF startPt, TPointF endPt,
                           float sweepAngle) {
    resetBoundary();
    FShapeType = ShapeType::Arc;
    FCenter = center;
    FStartPt = startPt;
    FEndPt = endPt;
    FWidth = radius.x;
    FHeight = radius.y;
    // The start angle comes from the x offset alone; the sign is then taken from y. Rounding to
    // five decimals and clamping keeps acos inside its domain when float error gives 1.0000001.
    // Example: centre (0,0), radius 10, start (0,-10): cosA is 0, so 90°, negated to -90.
    double cosA = radius.x != 0.0f ? (double(startPt.x) - center.x) / radius.x : 1.0;
    cosA = std::clamp(std::round(cosA * 1e5) / 1e5, -1.0, 1.0);
    double start = radToDeg(std::acos(cosA));
    if (startPt.y < center.y)
        start = -start;
    FStartAngle = float(start);
    double sweep = sweepAngle;
    // A single turn is removed, so a sweep of 450 becomes 90 and -400 becomes -40.
    if (sweep >= 360.0)
        sweep -= 360.0;
    else if (sweep <= -360.0)
        sweep += 360.0;
    FSweepAngle = float(sweep);

    FData.clear();
    // The start is wrapped to one turn before its point is computed.
    const double a0 = std::fmod(degToRad(FStartAngle), 2 * kPi);
    FData.moveTo(ellipsePoint(center, radius.x, radius.y, a0));
    appendArcCurves(FData, center, radius.x, radius.y, a0, degToRad(FSweepAngle));
    // Tolerance follows the horizontal radius only.
    flattenAndClean(arcFlatness(radius.x));
}

void TPM_Path::drawEllipsePath(TPointF center, float width, float height) {
    resetBoundary();
    FShapeType = ShapeType::Ellipse;
    FCenter = center;
    FStartPt = center;
    FWidth = width;
    FHeight = height;
    // FEndPt holds the bottom-right corner of the box, not a point on the outline.
    FEndPt = {center.x + width / 2, center.y + height / 2};
    FData.clear();
    // The outline opens with a move to the centre before the ellipse's own move to its left end.
    FData.moveTo(center);
    appendEllipseCurves(FData, center.x - width / 2, center.y - height / 2, center.x + width / 2,
                        center.y + height / 2);
    flattenAndClean(0.3f);
}

void TPM_Path::drawDotPath(TPointF center, float radius) {
    resetBoundary();
    FShapeType = ShapeType::Dot;
    FCenter = center;
    FStartPt = center;
    // Width and height hold the diameter. The dot keeps its four curves because it is not
    // flattened.
    FWidth = FHeight = 2 * radius;
    FData.clear();
    FData.moveTo(center);
    appendEllipseCurves(FData, center.x - radius, center.y - radius, center.x + radius,
                        center.y + radius);
}

void TPM_Path::flattenAndClean(float flatness) {
    resetBoundary();
    // Curves become line segments within the given tolerance, so later point walks see only
    // MoveTo, LineTo and Close.
    FData = FData.flattened(flatness);
}

// ---------------------------------------------------------------------------
// Derived geometry

void TPM_Path::calcLineParam() {
    const double dx = double(FStartPt.x) - FEndPt.x;
    const double dy = double(FStartPt.y) - FEndPt.y;
    // Stores y = a·x + b. Vertical is tested first, so a zero-length line counts as vertical.
    // Example: (0,0)–(2,4) gives dx = -2, dy = -4, a = 2, b = 0.
    if (round2(dx) == 0.0) {
        FLine_param_a = kVerticalSlope;
        FLine_param_b = 0.0f;
        FIsVerticalLine = true;
        FIsHorizontalLine = false;
    } else if (round2(dy) == 0.0) {
        FLine_param_a = 0.0f;
        FLine_param_b = FStartPt.y;
        FIsHorizontalLine = true;
        FIsVerticalLine = false;
    } else {
        const double a = dy / dx;
        FLine_param_a = float(a);
        FLine_param_b = float(FStartPt.y - a * FStartPt.x);
        FIsVerticalLine = false;
        FIsHorizontalLine = false;
    }
}

std::vector<TPointF> TPM_Path::getControlPoints(bool includeCenterForArc, bool forceEachPathPoints,
                                                bool doBezierQuaters) {
    std::vector<TPointF> res;
    // Walks the outline and keeps each point once. Example: MoveTo A, LineTo B gives A then B, and
    // the final check adds nothing because B is already last. A MoveTo followed directly by
    // another MoveTo adds nothing.
    if (forceEachPathPoints) {
        res.reserve(FData.points.size() + 2);
        bool pending = true;
        TPointF cur;
        for (const TPathPoint& p : FData.points) {
            switch (p.kind) {
            case TPathKind::MoveTo:
                if (!pending)
                    res.push_back(cur);
                pending = true;
                cur = p.pt;
                break;
            case TPathKind::LineTo:
            case TPathKind::CurveTo:
                if (pending)
                    res.push_back(cur);
                if (p.kind == TPathKind::CurveTo || res.empty())
                    res.push_back(cur);
                if (p.kind == TPathKind::LineTo)
                    res.push_back(p.pt);
                pending = false;
                cur = p.pt;
                break;
            case TPathKind::Close:
                break;
            }
        }
        if (!FData.points.empty() && (res.empty() || !(res.back() == cur)))
            res.push_back(cur);
        return res;
    }

    if (isEllipse()) {
        // A circle gives eight rim points 45° apart, starting at the top, then the centre. A true
        // ellipse gives the centre and the four ends of its axes.
        if (std::fabs(double(FWidth) - FHeight) <= 0.001) {
            const TPointF top{FCenter.x, FCenter.y - FHeight / 2};
            for (int k = 0; k < 8; ++k)
                res.push_back(rotatePointAround(top, FCenter, 45.0 * k));
            res.push_back(FCenter);
        } else {
            res.push_back(FCenter);
            res.push_back({FCenter.x, FCenter.y + FHeight / 2});
            res.push_back({FCenter.x, FCenter.y - FHeight / 2});
            res.push_back({FCenter.x + FWidth / 2, FCenter.y});
            res.push_back({FCenter.x - FWidth / 2, FCenter.y});
        }
    } else if (isLine()) {
        // Start, quarter, middle, three-quarter and end. Example: (0,0)–(8,0) gives x = 0, 2, 4,
        // 6, 8.
        res.push_back(FStartPt);
        res.push_back((FStartPt * 3.0f + FEndPt) / 4.0f);
        res.push_back((FStartPt + FEndPt) / 2.0f);
        res.push_back((FStartPt + FEndPt * 3.0f) / 4.0f);
        res.push_back(FEndPt);
    } else if (isBezier()) {
        res.push_back(FStartPt);
        res.push_back(FEndPt);
        if (doBezierQuaters) {
            // The three points at quarter lengths along the curve are found by arc length once and
            // reused until resetBoundary.
            if (FControlPointsCache.empty()) {
                const TBezier b{FStartPt, FBezierCp1, FBezierCp2, FEndPt};
                double total = 0.0;
                const double len = bezierLength(b);
                for (int q = 1; q <= 3; ++q)
                    FControlPointsCache.push_back(bezierPointAtLength(b, len * q / 4.0, total));
            }
            res.insert(res.end(), FControlPointsCache.begin(), FControlPointsCache.end());
        }
    } else if (isArc()) {
        res.push_back(FStartPt);
        const TPointF u = unitVectorOf(FCenter, FStartPt);
        // Interior points at 1/4, 1/2 and 3/4 of the sweep, all at radius FWidth from the centre.
        for (int q = 1; q <= 3; ++q) {
            const TPointF v = rotateUnitVector(u, FSweepAngle * q / 4.0);
            res.push_back({FCenter.x + v.x * FWidth, FCenter.y + v.y * FWidth});
        }
        res.push_back(FEndPt);
        if (includeCenterForArc)
            res.push_back(FCenter);
    } else if (FShapeType == ShapeType::Other || FShapeType == ShapeType::Text) {
        // Corners of the bounding box, clockwise from top-left.
        const TRectF b = getBoundary(false);
        res.push_back({b.left, b.top});
        res.push_back({b.right, b.top});
        res.push_back({b.right, b.bottom});
        res.push_back({b.left, b.bottom});
    } else {
        // Any other type offers only its centre.
        res.push_back(FCenter);
    }
    return res;
}

TRectF TPM_Path::getBoundary(bool setStartEndCenter) {
    // A cached box is returned as is, so setStartEndCenter has no effect until resetBoundary.
    if (FIsBoundaryCalculated)
        return FBoundaryCache;
    const std::vector<TPointF> pts = getControlPoints(false, true, false);
    if (pts.empty())
        return TRectF(FStartPt, FEndPt);
    TRectF box(pts.front(), pts.front());
    double sx = 0, sy = 0;
    for (const TPointF& p : pts) {
        box.include(p);
        sx += p.x;
        sy += p.y;
    }
    if (setStartEndCenter) {
        FStartPt = box.topLeft();
        FEndPt = box.bottomRight();
        // The centre is the mean of the outline points, which can differ from the middle of the
        // box.
        FCenter = {float(sx / double(pts.size())), float(sy / double(pts.size()))};
    }
    FBoundaryCache = box;
    FIsBoundaryCalculated = true;
    return box;
}

TPointF TPM_Path::GetCenter() {
    if (isLine()) {
        FCenter = (FStartPt + FEndPt) / 2.0f;
    } else if (isBezier()) {
        // A Bezier's centre is the middle of its box; Other shapes take the point mean through
        // getBoundary(true).
        FCenter = getBoundary(false).centerPoint();
    } else if (FShapeType == ShapeType::Other) {
        getBoundary(true);
    }
    return FCenter;
}

TRectF TPM_Path::getMinMaxRect() const {
    bool first = true;
    TRectF r;
    // Reads raw stored points, so any curve handles still in FData count too. An empty outline
    // returns a default-built TRectF.
    for (const TPathPoint& p : FData.points) {
        if (p.kind == TPathKind::Close)
            continue;
        if (first) {
            r = TRectF(p.pt, p.pt);
            first = false;
        } else {
            r.include(p.pt);
        }
    }
    return r;
}

void TPM_Path::getFirstTwoPoints(TPointF& pt1, TPointF& pt2) const {
    TPointF move;
    for (const TPathPoint& p : FData.points) {
        if (p.kind == TPathKind::MoveTo) {
            move = p.pt;
        } else if (p.kind != TPathKind::Close && !(p.pt == move)) {
            pt1 = move;
            pt2 = p.pt;
            return;
        }
    }
    pt1 = pt2 = move;
}

void TPM_Path::getLastTwoPoints(TPointF& pt1, TPointF& pt2) const {
    pt2 = FData.lastPoint();
    pt1 = pt2;
    const auto& pts = FData.points;
    // Scans back for the nearest point that differs from the last one. If none differs, both
    // outputs are the last point.
    for (size_t i = pts.size(); i-- > 0;) {
        if (pts[i].kind == TPathKind::Close)
            continue;
        if (!(pts[i].pt == pt2)) {
            pt1 = pts[i].pt;
            return;
        }
    }
}

TPointF TPM_Path::calcCenter() {
    const TRectF b = getBoundary(false);
    const TPointF mid = (b.topLeft() + b.bottomRight()) / 2.0f;
    // Only FData is moved so its box middle sits at the origin; the stored start, end and centre
    // points are left as they were.
    FData.translate(-mid);
    return {0.0f, 0.0f};
}

// ---------------------------------------------------------------------------
// Project-file shape object

void TPM_Path::toJson(TJsonWriter& w) const {
    auto fl = [&w](std::string_view k, float v) { w.memberFloat(k, v); };
    auto in = [&w](std::string_view k, long long v) { w.memberAscii(k, std::to_string(v)); };
    // Integers and booleans are written as bare ASCII, with true as -1 and false as 0.
    auto bo = [&w](std::string_view k, bool v) { w.memberAscii(k, v ? "-1" : "0"); };
    auto pt = [&w](std::string_view k, TPointF p) { w.memberPoint(k, p.x, p.y); };
    const bool hole = isHole();

    w.beginObject();
    in("id", FID);
    w.member("type", FShapeType);
    pt("sp", FStartPt);
    pt("ep", FEndPt);
    pt("ct", FCenter);
    fl("w", FWidth);
    fl("h", FHeight);
    w.member("color", colorToText(FColor));
    w.member("dash", dashToText(FDash));
    fl("opc", FOpacity);
    w.key("path");
    // The outline text goes straight into the buffer between quotes, without the writer's string
    // handling.
    w.raw("\"");
    FData.appendText(w.buffer());
    w.buffer() += '"';
    fl("rt", FRotation);
    w.member("st", FStitchType);
    bo("inv", FStitchInversed);
    pt("bz1", FBezierCp1);
    pt("bz2", FBezierCp2);
    fl("thk", FThickness);
    fl("la", FLine_param_a);
    fl("lb", FLine_param_b);
    bo("iv", FIsVerticalLine);
    bo("ih", FIsHorizontalLine);
    fl("sta", FStartAngle);
    fl("swa", FSweepAngle);
    // The iron object appears only when a pricking iron is attached.
    if (FPrickingIron) {
        w.key("pr");
        w.beginObject();
        w.member("bt", FPrickingIron->FBladeType);
        fl("p", FPrickingIron->FPitch);
        w.endObject();
    }
    w.member("tx", FText);
    fl("fs", FFontSize);
    w.member("ff", FFontFamily);
    fl("txst", FTextStretch);
    fl("txrd", FTextRadius);
    w.member("guid", guidToText(FGUID));
    w.member("nm", FName);
    in("gid", FGroupID);
    bo("dim", FIsDimensionLine);
    bo("arst", FShowArrowSt);
    bo("ared", FShowArrowEd);
    // Stitch links are written only for holes, mandala members only for a positive mandala id, and
    // catalogue members only for a non-null catalogue GUID. sbzos is written only when true, and
    // thread colour and asss only for non-holes.
    if (hole) {
        pt("StcIn", FStitchIn);
        pt("StcOut", FStitchOut);
        in("PrevStId", FPrevStitchID);
        in("NextStId", FNextStitchID);
    }
    if (FMandalaID > 0) {
        in("manid", FMandalaID);
        in("msecid", FMandalaSectionID);
        pt("mdrctr", FMandalaCenter);
        in("nummndl", FNumMandalaSections);
        fl("mdrrtt", FMandalaRotation);
    }
    in("layer", FLayerID);
    in("plidx", FPalletIndex);
    if (!FCatalogGUID.isNull()) {
        w.member("ctlg", guidToText(FCatalogGUID));
        fl("ctlgrt", FCatalogRotation);
    }
    if (FShowBezierOffsetSupport)
        bo("sbzos", true);
    if (!hole && FThreadColor != kColorNotSet)
        w.member("thcl", colorToText(FThreadColor));
    if (!hole)
        bo("asss", FAlwaysShowStitchSimulator);
    w.endObject();
}

void TPM_Path::loadJson(const simdjson::dom::object& jo, TPrickingIronPtr pr) {
    TJsonShapeReader r(jo);
    // Required members throw when missing or unconvertible; optional ones fall back to the given
    // default. For example, opacity defaults to 0.5, layer to 0, and pallet index and stitch links
    // to -1.
    FID = r.requiredInt("id");
    FShapeType = r.requiredTypeWord("type");
    FStartPt = r.requiredPoint("sp");
    FEndPt = r.requiredPoint("ep");
    FCenter = r.requiredPoint("ct");
    FWidth = r.requiredFloat("w");
    FHeight = r.requiredFloat("h");
    FColor = r.requiredColor("color");
    FDash = r.requiredDash("dash");
    FOpacity = r.optionalFloat("opc", 0.5f);
    FData = r.requiredPath("path");
    FRotation = r.requiredFloat("rt");
    FStitchType = r.requiredString("st");
    FStitchInversed = r.requiredBool("inv");
    FBezierCp1 = r.requiredPoint("bz1");
    FBezierCp2 = r.requiredPoint("bz2");
    FThickness = r.requiredFloat("thk");
    FLine_param_a = r.requiredFloat("la");
    FLine_param_b = r.requiredFloat("lb");
    FIsVerticalLine = r.requiredBool("iv");
    FIsHorizontalLine = r.requiredBool("ih");
    FStartAngle = r.requiredFloat("sta");
    FSweepAngle = r.requiredFloat("swa");
    // The iron is resolved by the caller and only attached here.
    FPrickingIron = std::move(pr);
    FText = r.optionalString("tx", QString());
    FFontSize = r.optionalFloat("fs", 10.0f);
    FFontFamily = r.optionalString("ff", QStringLiteral("Meiryo UI"));
    FTextStretch = r.optionalFloat("txst", 1.0f);
    FTextRadius = r.optionalFloat("txrd", 0.0f);
    if (auto g = r.optionalGuid("guid"))
        FGUID = *g;
    FName = r.optionalString("nm", QString());
    FGroupID = r.optionalInt("gid", 0);
    FIsDimensionLine = r.optionalBool("dim", false);
    FShowArrowSt = r.optionalBool("arst", false);
    FShowArrowEd = r.optionalBool("ared", false);
    FStitchIn = r.optionalPoint("StcIn", {});
    FStitchOut = r.optionalPoint("StcOut", {});
    FPrevStitchID = r.optionalInt("PrevStId", -1);
    FNextStitchID = r.optionalInt("NextStId", -1);
    FMandalaID = r.optionalInt("manid", 0);
    FMandalaSectionID = r.optionalInt("msecid", 0);
    FMandalaCenter = r.optionalPoint("mdrctr", {});
    FNumMandalaSections = r.optionalInt("nummndl", 0);
    FMandalaRotation = r.optionalFloat("mdrrtt", 0.0f);
    FLayerID = r.optionalInt("layer", 0);
    FPalletIndex = r.optionalInt("plidx", -1);
    FCatalogGUID = r.optionalGuid("ctlg").value_or(QUuid());
    FCatalogRotation = r.optionalFloat("ctlgrt", 0.0f);
    FShowBezierOffsetSupport = r.optionalBool("sbzos", false);
    FThreadColor = r.optionalColor("thcl", kColorNotSet);
    FAlwaysShowStitchSimulator = r.optionalBool("asss", false);
    resetBoundary();
}

std::vector<TPM_PathPtr> ellipseToBeziers(TPointF centre, TPointF uEnd, double sweep,
                                          double startAngle, TPointF vEnd) {
    std::vector<TPM_PathPtr> res;
    // Returns no shapes for a zero or non-finite sweep, or when both axis vectors are zero.
    if (sweep == 0.0 || !std::isfinite(sweep) || !std::isfinite(startAngle))
        return res;
    double ux = double(uEnd.x) - centre.x, uy = double(uEnd.y) - centre.y;
    double vx = double(vEnd.x) - centre.x, vy = double(vEnd.y) - centre.y;
    if (!std::isfinite(ux + uy + vx + vy) || (ux == 0 && uy == 0 && vx == 0 && vy == 0))
        return res; // no ellipse to follow
    // u and v are the axis vectors from the centre. Turning both by startAngle moves the start of
    // the arc around the ellipse.
    if (startAngle != 0.0) {
        const double c = std::cos(startAngle), s = std::sin(startAngle);
        const double nux = ux * c + vx * s, nuy = uy * c + vy * s;
        const double nvx = vx * c - ux * s, nvy = vy * c - uy * s;
        ux = nux, uy = nuy, vx = nvx, vy = nvy;
    }
    // A negative sweep runs forward along the mirrored v.
    if (sweep < 0) {
        sweep = -sweep;
        vx = -vx, vy = -vy;
    }
    sweep = std::min(sweep, 2 * kPi);
    int n = 1;
    // Up to a quarter turn is one piece; a full turn (within 0.001) is four; otherwise the count
    // is rounded up. Example: 200° is 3.49 rad, 3.49/1.571 rounds up to 3 pieces of 66.7° each.
    if (sweep > kPi / 2)
        n = std::fabs(sweep - 2 * kPi) <= 0.001 ? 4 : int(std::ceil(sweep / (kPi / 2)));
    const double phi = sweep / n;
    // For a 90° piece, k = 4/3·tan 22.5° ≈ 0.5523, the same ratio as kEllipseK.
    const double k = 4.0 / 3.0 * std::tan(phi / 4);
    const double c = std::cos(phi), s = std::sin(phi);
    auto P = [&](double x, double y) { return TPointF{float(centre.x + x), float(centre.y + y)}; };
    for (int i = 0; i < n; ++i) {
        const TPointF S = P(ux, uy);
        // The first handle leaves S along v. After (u, v) turn by phi, the second handle sits back
        // from E along the new v.
        const TPointF c1 = P(ux + k * vx, uy + k * vy);
        const double nux = ux * c + vx * s, nuy = uy * c + vy * s;
        const double nvx = vx * c - ux * s, nvy = vy * c - uy * s;
        ux = nux, uy = nuy, vx = nvx, vy = nvy;
        const TPointF E = P(ux, uy);
        const TPointF c2 = P(ux - k * vx, uy - k * vy);
        auto b = std::make_unique<TPM_Path>();
        b->drawBezierPath(S, c1, c2, E);
        res.push_back(std::move(b));
    }
    return res;
}
