#include "geometry/PathOperations.h"

#include "model/ShapeList.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <unordered_map>
#include <unordered_set>

namespace {

bool isFinitePt(TPointF p) {
    return std::isfinite(p.x) && std::isfinite(p.y);
}

TGeomError checkArc(const TPM_Path& arc) {
    return checkArcShape(arc);
}

} // namespace

TGeomError checkArcShape(const TPM_Path& arc) {
    if (!arc.isArc())
        return TGeomError::WrongShapeType;
    if (!isFinitePt(arc.FCenter) || !isFinitePt(arc.FStartPt) || !isFinitePt(arc.FEndPt) ||
        !std::isfinite(arc.FWidth) || !std::isfinite(arc.FHeight) ||
        !std::isfinite(arc.FSweepAngle))
        return TGeomError::NotFinite;
    if (!(arc.FWidth > 0.0f) || !(arc.FHeight > 0.0f) || arc.FStartPt == arc.FCenter ||
        arc.FEndPt == arc.FCenter)
        return TGeomError::ZeroRadius;
    return TGeomError::None;
}

namespace {

struct TArcControls {
    TPointF cp1, cp2;
};

// Control points of the one-curve approximation of the arc of radius r about
// c from s to e through sweepDeg (|sweepDeg| <= 180): each leaves its end
// along the tangent that points towards the middle of the arc, at distance
// r * 4/3 * tan(|sweep| / 4).
TArcControls arcBezierControls(TPointF c, TPointF s, TPointF e, double r, double sweepDeg) {
    const double k = 4.0 / 3.0 * std::tan(degToRad(std::fabs(sweepDeg)) / 4.0);
    const TPointF us = unitVectorOf(c, s);
    const TPointF ue = unitVectorOf(c, e);
    double mx = double(us.x) + ue.x, my = double(us.y) + ue.y;
    // At (or within rounding of) a half turn the chord middle has no
    // direction of its own: the middle of the arc is the start turned by half
    // the sweep.
    if (std::hypot(mx, my) < 1e-3) {
        const TPointF m = rotateUnitVector(us, sweepDeg / 2.0);
        mx = m.x, my = m.y;
    }
    auto tangent = [&](TPointF end, TPointF u) {
        const TPointF n = rotateUnitVector(u, 90.0);
        // Of end + n and end - n, the one nearer to c + m (the positive one
        // on a tie); compared relative to c so that large coordinates keep
        // their precision.
        const double ex = double(end.x) - c.x, ey = double(end.y) - c.y;
        const double dPlus = std::hypot(ex + n.x - mx, ey + n.y - my);
        const double dMinus = std::hypot(ex - n.x - mx, ey - n.y - my);
        return dPlus <= dMinus ? n : -n;
    };
    const TPointF ts = tangent(s, us);
    const TPointF te = tangent(e, ue);
    const double len = r * k;
    return {{float(s.x + ts.x * len), float(s.y + ts.y * len)},
            {float(e.x + te.x * len), float(e.y + te.y * len)}};
}

} // namespace

TGeomResult<std::vector<TPM_PathPtr>> splitArc(TPM_Path& arc) {
    std::vector<TPM_PathPtr> pieces;
    if (!arc.isArc())
        return pieces;
    if (const TGeomError e = checkArc(arc); e != TGeomError::None)
        return e;
    const double sweep = arc.FSweepAngle;
    if (!(std::fabs(sweep) > 90.0))
        return pieces;
    const int n = int(std::fabs(sweep) / 90.0) + 1;
    const double step = sweep / n;
    const TPointF radius{arc.FWidth, arc.FHeight};
    double rest = sweep;
    // n - 1 steps always bring the rest within 90 degrees; the count bounds
    // the loop against rounding.
    for (int i = 0; i < n - 1 && std::fabs(rest) > 90.0; ++i) {
        TPM_PathPtr piece = arc.createCopy();
        const TPointF end = rotatePointAround(arc.FStartPt, arc.FCenter, step);
        piece->drawArcPath(arc.FCenter, radius, arc.FStartPt, end, float(step));
        arc.FStartPt = end;
        rest -= step;
        pieces.push_back(std::move(piece));
    }
    arc.drawArcPath(arc.FCenter, radius, arc.FStartPt, arc.FEndPt, float(rest));
    return pieces;
}

TGeomError convertArcToBezier(TPM_Path& arc) {
    if (const TGeomError e = checkArc(arc); e != TGeomError::None)
        return e;
    const double sweep = arc.FSweepAngle;
    if (std::fabs(sweep) > 180.0)
        return TGeomError::SweepTooLarge;
    if (sweep == 0.0)
        return TGeomError::ZeroSweep;
    const TArcControls cps =
        arcBezierControls(arc.FCenter, arc.FStartPt, arc.FEndPt, arc.FWidth, sweep);
    arc.drawBezierPath(arc.FStartPt, cps.cp1, cps.cp2, arc.FEndPt);
    return TGeomError::None;
}

TGeomResult<std::vector<TPM_PathPtr>> convertArcToBeziers(TPM_Path& arc, int& idCounter) {
    if (const TGeomError e = checkArc(arc); e != TGeomError::None)
        return e;
    if (arc.FSweepAngle == 0.0f)
        return TGeomError::ZeroSweep;
    auto split = splitArc(arc);
    if (!split)
        return split.error();
    std::vector<TPM_PathPtr> pieces = split.take();
    for (TPM_PathPtr& p : pieces) {
        p->updateId(++idCounter);
        convertArcToBezier(*p);
    }
    convertArcToBezier(arc);
    return pieces;
}

// ---------------------------------------------------------------------------
// Reversing

namespace {

struct TSegment {
    bool curve = false;
    TPointF c1, c2, end;
};

struct TSubPath {
    TPointF start;
    std::vector<TSegment> segs;
    bool closed = false;
};

std::vector<TSubPath> splitSubPaths(const TPathData& data) {
    std::vector<TSubPath> subs;
    const auto& pts = data.points;
    auto current = [&]() -> TSubPath& {
        if (subs.empty())
            subs.push_back({});
        else if (subs.back().closed)
            subs.push_back({subs.back().start, {}, false}); // drawing goes on from the start
        return subs.back();
    };
    for (size_t i = 0; i < pts.size(); ++i) {
        switch (pts[i].kind) {
        case TPathKind::MoveTo:
            subs.push_back({pts[i].pt, {}, false});
            break;
        case TPathKind::LineTo:
            current().segs.push_back({false, {}, {}, pts[i].pt});
            break;
        case TPathKind::CurveTo:
            if (i + 2 < pts.size() && pts[i + 1].kind == TPathKind::CurveTo &&
                pts[i + 2].kind == TPathKind::CurveTo) {
                current().segs.push_back({true, pts[i].pt, pts[i + 1].pt, pts[i + 2].pt});
                i += 2;
            } else {
                current().segs.push_back({false, {}, {}, pts[i].pt});
            }
            break;
        case TPathKind::Close:
            current().closed = true;
            break;
        }
    }
    return subs;
}

// The outline walked backwards: sub-paths in reverse order, each from its last
// point to its first. A line-to a point equal (within single precision) to
// the last point written is dropped; curves keep their shape with the control
// points swapped.
TPathData reversedPathData(const TPathData& data) {
    TPathData out;
    out.points.reserve(data.points.size());
    const std::vector<TSubPath> subs = splitSubPaths(data);
    for (auto sub = subs.rbegin(); sub != subs.rend(); ++sub) {
        const size_t n = sub->segs.size();
        auto nodeAt = [&](size_t i) { return i == 0 ? sub->start : sub->segs[i - 1].end; };
        TPointF last;
        auto lineTo = [&](TPointF p) {
            if (!samePointF(p, last)) {
                out.lineTo(p);
                last = p;
            }
        };
        if (sub->closed) {
            // A closed sub-path starts and ends at its start; its closing
            // edge becomes the first line.
            last = sub->start;
            out.moveTo(last);
            if (n > 0)
                lineTo(nodeAt(n));
        } else {
            last = nodeAt(n);
            out.moveTo(last);
        }
        for (size_t i = n; i > 0; --i) {
            const TSegment& s = sub->segs[i - 1];
            if (s.curve) {
                last = nodeAt(i - 1);
                out.curveTo(s.c2, s.c1, last);
            } else {
                lineTo(nodeAt(i - 1));
            }
        }
        if (sub->closed)
            out.closePath();
    }
    return out;
}

} // namespace

TGeomError reversePath(TPM_Path& shape) {
    if (!shape.isLine() && !shape.isBezier() && !shape.isArc())
        return TGeomError::WrongShapeType;
    shape.FData = reversedPathData(shape.FData);
    std::swap(shape.FStartPt, shape.FEndPt);
    std::swap(shape.FBezierCp1, shape.FBezierCp2);
    shape.FSweepAngle = -shape.FSweepAngle;
    if (shape.isLine())
        shape.calcLineParam();
    shape.resetBoundary();
    return TGeomError::None;
}

// ---------------------------------------------------------------------------
// Path text of a shape

namespace {

// "%.4f" without consulting the locale; non-finite values are written as 0.
void appendFixed4(std::string& s, double v) {
    if (!std::isfinite(v))
        v = 0.0;
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, 4);
    s.append(buf, r.ptr);
}

void appendPoint(std::string& s, TPointF p) {
    appendFixed4(s, p.x);
    s += ',';
    appendFixed4(s, p.y);
}

void appendCommand(std::string& s, char cmd, TPointF p) {
    s += cmd;
    appendPoint(s, p);
    s += ' ';
}

void appendCurve(std::string& s, TPointF c1, TPointF c2, TPointF e) {
    s += 'C';
    appendPoint(s, c1);
    s += ' ';
    appendPoint(s, c2);
    s += ' ';
    appendPoint(s, e);
    s += ' ';
}

} // namespace

std::string shapeToPathText(const TPM_Path& shape, bool continueChain, bool closeCircle) {
    std::string s;
    auto moveTo = [&](TPointF p) {
        if (!continueChain)
            appendCommand(s, 'M', p);
    };
    if (shape.isBezier()) {
        moveTo(shape.FStartPt);
        appendCurve(s, shape.FBezierCp1, shape.FBezierCp2, shape.FEndPt);
        return s;
    }
    if (shape.isLine())
        return shape.pathText();
    if (shape.isArc()) {
        TPM_PathPtr rest = shape.createCopy();
        auto split = splitArc(*rest);
        if (split && rest->FSweepAngle != 0.0f) {
            std::vector<TPM_PathPtr> pieces = split.take();
            pieces.push_back(std::move(rest));
            moveTo(pieces.front()->FStartPt);
            for (const TPM_PathPtr& p : pieces) {
                const TArcControls cps = arcBezierControls(p->FCenter, p->FStartPt, p->FEndPt,
                                                           p->FWidth, p->FSweepAngle);
                appendCurve(s, cps.cp1, cps.cp2, p->FEndPt);
            }
            return s;
        }
        // An arc without radius or sweep is written as its chord below.
    } else if (shape.isEllipse() && std::fabs(double(shape.FWidth) - shape.FHeight) <= 0.01 &&
               shape.FWidth > 0.0f && isFinitePt(shape.FCenter) && std::isfinite(shape.FWidth)) {
        // Four quarter circles clockwise on the screen from the left end of
        // the horizontal axis: left, top, right, bottom.
        const TPointF c = shape.FCenter;
        const float r = shape.FWidth / 2;
        const TPointF q[5] = {
            {c.x - r, c.y}, {c.x, c.y - r}, {c.x + r, c.y}, {c.x, c.y + r}, {c.x - r, c.y}};
        moveTo(q[0]);
        for (int i = 0; i < 4; ++i) {
            const TArcControls cps = arcBezierControls(c, q[i], q[i + 1], r, 90.0);
            appendCurve(s, cps.cp1, cps.cp2, q[i + 1]);
        }
        if (closeCircle)
            s += "z ";
        return s;
    }
    moveTo(shape.FStartPt);
    appendCommand(s, 'L', shape.FEndPt);
    return s;
}

// ---------------------------------------------------------------------------
// Combining shapes into one outline and separating it again

namespace {

constexpr float kChainGap = 0.2f;

bool isChainable(const TPM_Path& p) {
    return p.isLine() || p.isBezier() || p.isArc();
}

bool near(TPointF a, TPointF b) {
    return isSamePoint(a, b, kChainGap);
}

bool sameLook(const TPM_Path& a, const TPM_Path& b) {
    return a.FColor == b.FColor && a.FThickness == b.FThickness && a.FDash == b.FDash;
}

// The chain that the part's first shape belongs to, from its start, and the
// sub-paths of one part; processed shapes leave the part and go to `used`.
void combinePart(std::vector<TPM_Path*> part, bool closeChains, std::vector<std::string>& subPaths,
                 std::vector<TPM_Path*>& used) {
    auto take = [&](TPM_Path* p) {
        part.erase(std::find(part.begin(), part.end(), p));
        used.push_back(p);
    };
    while (!part.empty()) {
        TPM_Path* first = part.front();
        if (first->FShapeType == ShapeType::Other || first->FIsDimensionLine) {
            part.erase(part.begin());
            continue;
        }
        if (!isChainable(*first)) {
            // An ellipse's outline does not run from its start field to its
            // end field, so it never joins a chain; nor do dots, holes, text.
            subPaths.push_back(shapeToPathText(*first, false, closeChains));
            take(first);
            continue;
        }
        // Walk backwards to the start of the chain.
        TPM_Path* cur = first;
        std::unordered_set<const TPM_Path*> visited{first};
        for (;;) {
            TPM_Path* found = nullptr;
            for (TPM_Path* p : part) {
                if (!visited.count(p) && isChainable(*p) && sameLook(*p, *cur) &&
                    (near(p->FStartPt, cur->FStartPt) || near(p->FEndPt, cur->FStartPt))) {
                    found = p;
                    break;
                }
            }
            if (!found)
                break;
            if (calcDistance(found->FEndPt, cur->FStartPt) >
                calcDistance(found->FStartPt, cur->FStartPt))
                reversePath(*found);
            visited.insert(found);
            cur = found;
        }
        // Walk forwards, writing the chain.
        const TPointF chainStart = cur->FStartPt;
        std::string text;
        int members = 0;
        while (cur) {
            take(cur);
            TPM_Path* next = nullptr;
            for (TPM_Path* p : part) {
                if (isChainable(*p) &&
                    (near(p->FStartPt, cur->FEndPt) || near(p->FEndPt, cur->FEndPt))) {
                    next = p;
                    break;
                }
            }
            if (next &&
                calcDistance(next->FEndPt, cur->FEndPt) < calcDistance(next->FStartPt, cur->FEndPt))
                reversePath(*next);
            text += shapeToPathText(*cur, members > 0, closeChains);
            ++members;
            if (!next && members > 1 && closeChains && near(cur->FEndPt, chainStart))
                text += "z ";
            cur = next;
        }
        subPaths.push_back(std::move(text));
    }
}

} // namespace

TGeomResult<TPM_PathPtr> combineIntoOutline(std::vector<TPM_Path*>& shapes, bool moveToOrigin,
                                            bool closeChains, const TLineStyle& style,
                                            int& idCounter, const TShapeList* doc) {
    // One part per group, in the order the groups first appear in the
    // document, then the shapes without a group.
    std::vector<int> groupOrder;
    std::unordered_set<int> seenGroups;
    auto noteGroup = [&](int g) {
        if (g != 0 && seenGroups.insert(g).second)
            groupOrder.push_back(g);
    };
    if (doc) {
        for (const TPM_PathPtr& p : *doc)
            noteGroup(p->FGroupID);
    }
    for (const TPM_Path* p : shapes)
        noteGroup(p->FGroupID);
    std::unordered_map<int, size_t> partOfGroup;
    for (size_t i = 0; i < groupOrder.size(); ++i)
        partOfGroup[groupOrder[i]] = i;
    std::vector<std::vector<TPM_Path*>> parts(groupOrder.size() + 1);
    for (TPM_Path* p : shapes) {
        if (p == nullptr)
            continue;
        parts[p->FGroupID != 0 ? partOfGroup[p->FGroupID] : groupOrder.size()].push_back(p);
    }
    shapes.clear();

    std::vector<std::string> subPaths;
    for (std::vector<TPM_Path*>& part : parts) {
        if (!part.empty())
            combinePart(std::move(part), closeChains, subPaths, shapes);
    }
    if (subPaths.empty())
        return TGeomError::NoShapes;

    std::string text;
    for (const std::string& sp : subPaths) {
        if (!text.empty())
            text += ' ';
        text += sp;
    }
    TPM_PathPtr res = newShapeInStyle(style, idCounter);
    res->FShapeType = ShapeType::Other;
    res->FData.parse(std::string_view(text));
    res->resetBoundary();
    res->cleanPathData();
    res->getBoundary(true);
    if (moveToOrigin) {
        const TPointF d = -res->getBoundary(false).topLeft();
        res->FData.translate(d);
        res->resetBoundary();
        res->getBoundary(true);
    }
    return res;
}

TGeomError outlineToShapes(const TPathData& pathData, std::vector<TPM_PathPtr>& shapes, float scale,
                           int groupId, const TLineStyle& style, int& idCounter) {
    if (!std::isfinite(scale))
        return TGeomError::NotFinite;
    if (scale == 0.0f)
        return TGeomError::InvalidScale;
    for (const TPathPoint& p : pathData.points) {
        const TPointF q = p.pt * scale;
        if (!isFinitePt(q))
            return TGeomError::NotFinite;
    }
    auto add = [&](TPM_PathPtr s) {
        s->FGroupID = groupId;
        shapes.push_back(std::move(s));
    };
    const auto& pts = pathData.points;
    TPointF cur;
    TPointF subStart;
    for (size_t i = 0; i < pts.size(); ++i) {
        const TPointF pt = pts[i].pt * scale;
        switch (pts[i].kind) {
        case TPathKind::MoveTo:
            cur = subStart = pt;
            break;
        case TPathKind::Close:
            cur = subStart;
            break;
        case TPathKind::CurveTo:
            if (i + 2 < pts.size() && pts[i + 1].kind == TPathKind::CurveTo &&
                pts[i + 2].kind == TPathKind::CurveTo) {
                const TPointF c2 = pts[i + 1].pt * scale;
                const TPointF e = pts[i + 2].pt * scale;
                i += 2;
                if (!(isSamePoint(cur, pt) && isSamePoint(cur, c2) && isSamePoint(cur, e))) {
                    TPM_PathPtr b = newShapeInStyle(style, idCounter);
                    b->drawBezierPath(cur, pt, c2, e);
                    add(std::move(b));
                }
                cur = e;
                break;
            }
            [[fallthrough]]; // an incomplete curve counts as a line
        case TPathKind::LineTo:
            if (!isSamePoint(cur, pt)) {
                TPM_PathPtr l = newShapeInStyle(style, idCounter);
                l->drawLinePath(cur, pt);
                add(std::move(l));
            }
            cur = pt;
            break;
        }
    }
    return TGeomError::None;
}
