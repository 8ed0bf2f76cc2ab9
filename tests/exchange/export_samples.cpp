/*
 * Builds the test documents in memory, one shape at a time. Every builder gets a fresh path from
 * styled, which copies the colour, thickness and dash of a light-background palette entry and
 * takes the next id from a counter that all builders share. The builder then draws its geometry
 * into that path and hands ownership to the document through put. walletDocument chains the
 * builders into one fixed pocket drawing. The id counter is never reset, so ids keep rising across
 * every document built in the same run.
 */
#include "export_samples.h"

namespace samples {

namespace {

// Read and advanced only by styled, so each path built in this process gets a new, larger id than
// the one before it.
int g_nextId = 1;

// The reference is taken before the move, because p no longer holds the object once doc.add has
// taken it; the caller gets the object the document now owns.
TPM_Path& put(TShapeList& doc, TPM_PathPtr p, int layer) {
    TPM_Path& ref = *p;
    doc.add(std::move(p), layer);
    return ref;
}

// The whole palette list is built on every call and indexed without a check, so pallet must be a
// valid index into the light palette.
TPM_PathPtr styled(int pallet) {
    const TPalletList pl = lightPallets();
    const TDrawPallet& e = pl[size_t(pallet)];
    return std::make_unique<TPM_Path>(pallet, e.color(), e.FThickness, e.FDash, g_nextId++);
}

} // namespace

TPalletList lightPallets() {
    return createDefaultPallets(false);
}

std::unique_ptr<TShapeList> emptyDocument() {
    auto doc = std::make_unique<TShapeList>();
    doc->clearAll();
    return doc;
}

TPM_Path& addLine(TShapeList& doc, TPointF a, TPointF b, int pallet, int layer) {
    auto p = styled(pallet);
    p->drawLinePath(a, b);
    return put(doc, std::move(p), layer);
}

TPM_Path& addBezier(TShapeList& doc, TPointF a, TPointF c1, TPointF c2, TPointF b, int pallet,
                    int layer) {
    auto p = styled(pallet);
    p->drawBezierPath(a, c1, c2, b);
    return put(doc, std::move(p), layer);
}

TPM_Path& addArc(TShapeList& doc, TPointF centre, float radius, float startDeg, float sweepDeg,
                 int pallet, int layer) {
    auto p = styled(pallet);
    // The start is the point radius to the right of centre, turned by startDeg; the end is that
    // start turned by sweepDeg more. In the wallet, centre (90,5), radius 5, start -90 and sweep
    // 90 run from (90,0) to (95,5), joining the top side to the right side.
    const TPointF start = rotatePointAround({centre.x + radius, centre.y}, centre, startDeg);
    const TPointF end = rotatePointAround(start, centre, sweepDeg);
    p->drawArcPath(centre, {radius, radius}, start, end, sweepDeg);
    return put(doc, std::move(p), layer);
}

TPM_Path& addEllipse(TShapeList& doc, TPointF centre, float w, float h, int pallet, int layer) {
    auto p = styled(pallet);
    p->drawEllipsePath(centre, w, h);
    return put(doc, std::move(p), layer);
}

TPM_Path& addDot(TShapeList& doc, TPointF centre, float radius, int pallet, int layer) {
    auto p = styled(pallet);
    p->drawDotPath(centre, radius);
    return put(doc, std::move(p), layer);
}

TPM_Path& addHole(TShapeList& doc, TPointF c, int layer) {
    auto h = styled(kPalletStitchingHole);
    h->FShapeType = ShapeType::Hole;
    h->FCenter = h->FStartPt = c;
    h->FStitchType = QStringLiteral("D");
    h->FWidth = 0.8f;
    h->FHeight = 2.2f;
    h->FRotation = 45;
    h->FThickness = 1;
    h->FDash = TStrokeDash::Solid;
    // The tip lies half the 2.2 mm height above the centre and the side half the 0.8 mm width to
    // its right, both turned 45 degrees like FRotation.
    const TPointF tip = rotatePointAround({c.x, c.y - 1.1f}, c, 45);
    const TPointF side = rotatePointAround({c.x + 0.4f, c.y}, c, 45);
    h->FData.moveTo(tip);
    h->FData.lineTo(side);
    // c * 2 - p reflects a corner through the centre, which gives the opposite tip and side of the
    // diamond; the last lineTo comes back to the first tip before the close.
    h->FData.lineTo(c * 2.0f - tip);
    h->FData.lineTo(c * 2.0f - side);
    h->FData.lineTo(tip);
    h->FData.closePath();
    return put(doc, std::move(h), layer);
}

TPM_Path& addTemplateRect(TShapeList& doc, TPointF tl, float w, float h, int pallet, int layer) {
    auto p = styled(pallet);
    p->FShapeType = ShapeType::Other;
    p->FData.moveTo(tl);
    p->FData.lineTo({tl.x + w, tl.y});
    p->FData.lineTo({tl.x + w, tl.y + h});
    p->FData.lineTo({tl.x, tl.y + h});
    p->FData.closePath();
    p->GetCenter();
    return put(doc, std::move(p), layer);
}

// The glyph is a stem 1 wide and 5 tall with a foot 3 wide and 1 tall at its bottom, traced from
// the anchor as six corners and a close.
TPM_Path& addText(TShapeList& doc, TPointF a, int pallet, int layer) {
    auto p = styled(pallet);
    p->FShapeType = ShapeType::Text;
    p->FText = QStringLiteral("L");
    p->FStartPt = a;
    p->FData.moveTo(a);
    p->FData.lineTo({a.x + 1, a.y});
    p->FData.lineTo({a.x + 1, a.y + 4});
    p->FData.lineTo({a.x + 3, a.y + 4});
    p->FData.lineTo({a.x + 3, a.y + 5});
    p->FData.lineTo({a.x, a.y + 5});
    p->FData.closePath();
    return put(doc, std::move(p), layer);
}

std::unique_ptr<TShapeList> walletDocument() {
    auto doc = emptyDocument();
    TShapeList& d = *doc;
    // Outline, clockwise on the screen, corners of radius 5.
    addLine(d, {5, 0}, {90, 0});
    // Each corner arc starts where one side ends and ends where the next side starts; for example,
    // the arc about (90,75) from 0 through 90 runs from (95,75) to (90,80).
    addArc(d, {90, 5}, 5, -90, 90);
    addLine(d, {95, 5}, {95, 75});
    addArc(d, {90, 75}, 5, 0, 90);
    addLine(d, {5, 80}, {90, 80}); // drawn the other way round
    addArc(d, {5, 75}, 5, 90, 90);
    addLine(d, {0, 75}, {0, 5});
    addArc(d, {5, 5}, 5, 180, 90);
    // Stitching holes 4 mm inside the top edge.
    for (int i = 0; i < 20; ++i)
        addHole(d, {9.5f + 4.0f * i, 4});
    // Fold line (palette 3 is dashed), thumb cut, snap hole, window, dot.
    addLine(d, {0, 40}, {95, 40}, 3);
    // The holes above sit at x = 9.5 + 4i for i from 0 to 19, which is 9.5 to 85.5 mm. The thumb
    // cut uses palette 7 and runs from (30,0) to (65,0) on the top edge.
    addBezier(d, {30, 0}, {35, 15}, {60, 15}, {65, 0}, 7);
    // Equal width and height make this a circle, the snap hole; the 16 x 8 shape after it is the
    // oval window. Both use palette 10.
    addEllipse(d, {47.5f, 60}, 12, 12, 10);
    addEllipse(d, {20, 60}, 16, 8, 10);
    addDot(d, {75, 60}, 0.5f, 10);
    addTemplateRect(d, {70, 50}, 15, 20, 12);
    addText(d, {10, 70});
    return doc;
}

} // namespace samples
