// The exporters' path helpers: arc pieces as cubics, turning shapes round,
// the exported area, and the number texts.

#include "exchange/ExportGeometry.h"
#include "exchange/ExportText.h"
#include "export_samples.h"

#include <QRandomGenerator>
#include <gtest/gtest.h>

using namespace samples;

// The expected counts are given only as a table of sweeps in degrees. The sign of the sweep does
// not change the count: -200 and 200 both give 3, and -90 and 90 both give 1. A zero sweep still
// yields one piece.
TEST(ExportGeometry, ArcPieceCounts) {
    const std::pair<double, int> cases[] = {{0, 1},    {45, 1},  {90, 1},  {90.5, 2},
                                            {135, 2},  {180, 3}, {200, 3}, {270, 4},
                                            {-200, 3}, {-90, 1}, {359, 4}};
    for (const auto& [sweep, n] : cases)
        EXPECT_EQ(arcPieceCount(sweep), n) << sweep;
}

TEST(ExportGeometry, HalfCircleControlPointsLieOnTheSideOfItsMiddle) {
    // Radius 10 about the origin from (10, 0) to (-10, 0).
    for (double sweep : {180.0, -180.0}) {
        // A single cubic spans the whole half circle here. Each control point lies
        // 4/3·tan(180°/4)·10 = 40/3 from its end, along the tangent, so p1 sits above (10, 0) and
        // p2 above (-10, 0).
        const TCubicPiece c = arcPieceAsCubic({0, 0}, {10, 0}, {-10, 0}, sweep, 10);
        const float side = sweep > 0 ? 1.0f : -1.0f; // clockwise on the screen passes y > 0
        // The ends are compared exactly, not within a tolerance, so the cubic starts and stops on
        // the arc's own points.
        EXPECT_EQ(c.p0, (TPointF{10, 0}));
        EXPECT_EQ(c.p3, (TPointF{-10, 0}));
        EXPECT_NEAR(c.p1.x, 10, 1e-5);
        EXPECT_NEAR(c.p1.y, side * 40.0 / 3.0, 1e-4);
        EXPECT_NEAR(c.p2.x, -10, 1e-5);
        EXPECT_NEAR(c.p2.y, side * 40.0 / 3.0, 1e-4);
    }
}

TEST(ExportGeometry, ArcPiecesFollowTheCircle) {
    // The fixed seed makes the 300 random arcs the same on every run, so a failure can be
    // repeated.
    QRandomGenerator rng(4711);
    for (int i = 0; i < 300; ++i) {
        auto doc = emptyDocument();
        // The radius falls between 0.5 and 100.5. The start angle falls between -180 and 180, and
        // the sweep between -359 and 359.
        const float r = 0.5f + float(rng.bounded(100.0));
        const float start = float(rng.bounded(360.0)) - 180;
        float sweep = float(rng.bounded(718.0)) - 359;
        // A sweep of magnitude under one degree is raised to exactly 1.
        if (std::fabs(sweep) < 1)
            sweep = 1;
        const TPM_Path& arc = addArc(*doc, {50, -20}, r, start, sweep);
        const std::vector<TCubicPiece> pieces = arcAsCubicPieces(arc);
        // The count comes from the sweep stored on the arc, not from the local sweep.
        ASSERT_EQ(int(pieces.size()), arcPieceCount(arc.FSweepAngle));
        EXPECT_EQ(pieces.front().p0, arc.FStartPt);
        EXPECT_EQ(pieces.back().p3, arc.FEndPt);
        for (size_t k = 0; k < pieces.size(); ++k) {
            const TCubicPiece& c = pieces[k];
            if (k + 1 < pieces.size()) {
                // Neighbouring pieces share their joint point exactly, so the converted outline
                // has no gaps.
                EXPECT_EQ(c.p3, pieces[k + 1].p0);
            }
            // The cubic of at most 90 degrees stays within 0.03 % of the radius.
            for (double t : {0.25, 0.5, 0.75}) {
                const TPointF p = bezierPoint(c.p0, c.p1, c.p2, c.p3, t);
                // The tolerance scales with the radius: for r = 100 it is 0.03 + 0.0001 = 0.0301.
                EXPECT_NEAR((p - arc.FCenter).length(), r, r * 3e-4 + 1e-4);
            }
            // It bends the same way as the arc.
            const double turn = cross(c.p1 - c.p0, c.p3 - c.p0);
            // The check on the bend applies only to sweeps of more than one degree.
            if (std::fabs(arc.FSweepAngle) > 1) {
                EXPECT_EQ(turn > 0, arc.FSweepAngle > 0) << "sweep " << arc.FSweepAngle;
            }
        }
    }
}

TEST(ExportGeometry, TurningRoundSwapsEndsAndKeepsTheOutline) {
    auto doc = emptyDocument();
    std::vector<TPM_Path*> shapes = {
        &addLine(*doc, {0, 0}, {10, 5}),
        &addBezier(*doc, {0, 0}, {5, 10}, {15, 10}, {20, 0}),
        &addArc(*doc, {0, 0}, 10, 30, 120),
    };
    for (TPM_Path* s : shapes) {
        // The copy keeps the original ends, controls, sweep and points for comparison after the
        // shape is turned in place.
        const TPM_PathPtr before = s->createCopy();
        reverseForExport(*s);
        EXPECT_EQ(s->FStartPt, before->FEndPt);
        EXPECT_EQ(s->FEndPt, before->FStartPt);
        EXPECT_EQ(s->FBezierCp1, before->FBezierCp2);
        EXPECT_EQ(s->FBezierCp2, before->FBezierCp1);
        EXPECT_EQ(s->FSweepAngle, -before->FSweepAngle);
        // The same points backwards; a repeated point is written once.
        std::vector<TPointF> fwd, back;
        // Consecutive equal points in the original are collapsed, because the turned path writes a
        // repeated point only once.
        for (const auto& p : before->FData.points) {
            if (fwd.empty() || !(fwd.back() == p.pt))
                fwd.push_back(p.pt);
        }
        for (const auto& p : s->FData.points)
            back.push_back(p.pt);
        std::reverse(back.begin(), back.end());
        EXPECT_EQ(back, fwd);
        // After turning, the path must still begin with a MoveTo.
        EXPECT_EQ(s->FData.points.front().kind, TPathKind::MoveTo);
        // Turning a second time must restore the original ends and sweep.
        reverseForExport(*s);
        EXPECT_EQ(s->FStartPt, before->FStartPt);
        EXPECT_EQ(s->FEndPt, before->FEndPt);
        EXPECT_EQ(s->FSweepAngle, before->FSweepAngle);
    }
    // Other kinds stay as they are.
    TPM_Path& hole = addHole(*doc, {5, 5});
    const TPathData data = hole.FData;
    reverseForExport(hole);
    // A hole's path data is left exactly as it was.
    EXPECT_EQ(hole.FData, data);
}

TEST(ExportGeometry, TurningRoundKeepsCurvesAsCurves) {
    TPM_Path s;
    s.FShapeType = ShapeType::Bezier;
    s.FData.moveTo({0, 0});
    s.FData.curveTo({1, 2}, {3, 2}, {4, 0});
    s.FData.lineTo({6, 0});
    // The segments come back in reverse order. The curve's two control points swap, and the curve
    // stays a curve rather than being flattened.
    reverseForExport(s);
    TPathData want;
    want.moveTo({6, 0});
    want.lineTo({4, 0});
    want.curveTo({3, 2}, {1, 2}, {0, 0});
    EXPECT_EQ(s.FData, want);
}

TEST(ExportGeometry, AreaUsesLineEndsAndOtherOutlines) {
    auto doc = emptyDocument();
    TPM_Path& line = addLine(*doc, {0, 0}, {10, 10});
    // A line's outline is not consulted: a stray point in it changes nothing.
    line.FData.lineTo({100, 100});
    // The bounds come from the line's two ends only, so the stray point at (100, 100) is ignored.
    EXPECT_EQ(exportBounds({&line}), TRectF(0, 0, 10, 10));
    TPM_Path& hole = addHole(*doc, {50, 50});
    const TRectF b = exportBounds({&line, &hole});
    EXPECT_EQ(b.left, 0);
    // The hole centred at (50, 50) pushes the right edge past 50.3, which shows that its outline
    // is measured.
    EXPECT_GT(b.right, 50.3f); // the hole's outline, not only its centre
    // An empty list gives a default-constructed rectangle.
    EXPECT_EQ(exportBounds({}), TRectF());
}

TEST(ExportText, FixedDecimalsWithoutLocale) {
    // Tiny negatives round to "0.000" with no minus sign, while -0.0006 rounds to "-0.001". NaN
    // prints as zeros, and no digit grouping appears. Infinity at 0 decimals prints the largest
    // finite float. The float 0.1 widened to double still prints "0.100".
    const std::tuple<double, int, const char*> cases[] = {
        {12.5, 3, "12.500"},        {-0.0001, 3, "0.000"},
        {-0.0006, 3, "-0.001"},     {0.6, 2, "0.60"},
        {2.0 / 3, 4, "0.6667"},     {1e6, 3, "1000000.000"},
        {NAN, 3, "0.000"},          {INFINITY, 0, "340282346638528859811704183484516925440"},
        {double(0.1f), 3, "0.100"},
    };
    for (const auto& [v, d, text] : cases)
        EXPECT_EQ(formatFixed(v, d), text) << v;
}
