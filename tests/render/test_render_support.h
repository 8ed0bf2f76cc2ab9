#pragma once

// Small documents for the view and renderer tests: single shapes in a chosen
// line type, and a card wallet with holes, a fold line, a pocket layer and a
// filled blank.

#include "model/LinePalette.h"
#include "model/ShapeList.h"
#include "stitching/HoleShapes.h"

#include <QImage>
#include <cmath>
#include <memory>

namespace rendertest {

inline TPM_PathPtr lineIn(int pallet, TPointF a, TPointF b, float thickness = 1.0f, int id = 1) {
    const TPalletList pl = createDefaultPallets();
    auto s = std::make_unique<TPM_Path>(pallet, pl[size_t(pallet)].FColor_BlackMode, thickness,
                                        pl[size_t(pallet)].FDash, id);
    s->drawLinePath(a, b);
    return s;
}

inline TPrickingIronPtr ironOf(const char* blade, float width, float height, float pitch = 3.85f) {
    auto iron = std::make_shared<TPrickingIron>();
    iron->FBladeType = QString::fromLatin1(blade);
    iron->FWidth = width;
    iron->FHeight = height;
    iron->FPitch = pitch;
    iron->FAngle = 45.0f;
    iron->FName = QStringLiteral("Test iron");
    return iron;
}

inline TPM_PathPtr holeAt(TPointF centre, const TPrickingIronPtr& iron, float rotation = 0.0f,
                          int id = 1) {
    auto h =
        std::make_unique<TPM_Path>(kPalletStitchingHole, 0xFFFFFFFFu, 1.0f, TStrokeDash::Dot, id);
    createStichPath(*h, centre, false, 0.0f, rotation, iron);
    h->FPalletIndex = kPalletStitchingHole;
    return h;
}

// A closed outline ("OTHER") through the given corners.
inline TPM_PathPtr polygonIn(int pallet, std::initializer_list<TPointF> corners, int id = 1) {
    const TPalletList pl = createDefaultPallets();
    auto s = std::make_unique<TPM_Path>(pallet, pl[size_t(pallet)].FColor_BlackMode, 1.0f,
                                        TStrokeDash::Solid, id);
    bool first = true;
    for (TPointF p : corners) {
        if (first)
            s->FData.moveTo(p);
        else
            s->FData.lineTo(p);
        first = false;
    }
    s->FData.closePath();
    s->GetCenter();
    return s;
}

// A bifold card wallet of 190 x 90 mm: rounded outer edge (lines and corner
// arcs), a dashed fold line, two card pockets on their own layer, diamond
// stitching holes along the top and bottom edges, a snap and the leather
// blank as a filled outline.
inline std::unique_ptr<TShapeList> makeWalletDocument() {
    auto doc = std::make_unique<TShapeList>();
    doc->clearAll();
    const int pockets = doc->addLayer(-1, QStringLiteral("Pockets"), true);
    int id = 0;
    auto add = [&](TPM_PathPtr s, int layer) {
        s->FID = ++id;
        doc->add(std::move(s), layer);
    };
    const float w = 190, h = 90, r = 8;
    add(polygonIn(37, {{-4, -4}, {w + 4, -4}, {w + 4, h + 4}, {-4, h + 4}}), 0);
    const TPointF c[4] = {{r, r}, {w - r, r}, {w - r, h - r}, {r, h - r}};
    const float start[4] = {180, 270, 0, 90};
    for (int k = 0; k < 4; ++k) {
        const double a0 = start[k] * 3.14159265358979 / 180, a1 = a0 + 3.14159265358979 / 2;
        const TPointF st{float(c[k].x + r * std::cos(a0)), float(c[k].y + r * std::sin(a0))};
        const TPointF ep{float(c[k].x + r * std::cos(a1)), float(c[k].y + r * std::sin(a1))};
        auto arc = lineIn(0, {0, 0}, {1, 1}, 1.5f);
        arc->drawArcPath(c[k], {r, r}, st, ep, 90.0f);
        add(std::move(arc), 0);
        const TPointF& n = c[(k + 1) % 4];
        add(lineIn(0, ep, {float(n.x + r * std::cos(a1)), float(n.y + r * std::sin(a1))}, 1.5f), 0);
    }
    add(lineIn(3, {w / 2, 0}, {w / 2, h}, 1.1f), 0);
    for (float x : {10.0f, 105.0f}) {
        add(lineIn(1, {x, 30}, {x + 75, 30}, 1.5f), pockets);
        add(lineIn(1, {x, 45}, {x + 75, 45}, 1.5f), pockets);
    }
    auto snap = lineIn(4, {0, 0}, {1, 1}, 1.5f);
    snap->drawEllipsePath({w - 20, h / 2}, 10, 10);
    add(std::move(snap), 0);
    const TPrickingIronPtr iron = ironOf("D", 1.0f, 2.0f);
    for (float x = 12; x <= w - 12; x += 3.85f) {
        add(holeAt({x, 4}, iron), 0);
        add(holeAt({x, h - 4}, iron), 0);
    }
    return doc;
}

inline QRgb pixel(const QImage& img, int x, int y) {
    return img.pixel(x, y) | 0xFF000000u;
}

} // namespace rendertest
