#pragma once

// A document session for the tests that edit a document: a scratch data
// folder, the built-in pricking irons as the catalogue that loading resolves
// irons from, a clock the test moves by hand, shapes added through the
// session's own edit scope, and a fingerprint of everything undo must bring
// back.

#include "ShapeMakers.h"
#include "session/DocumentSession.h"
#include "stitching/PrickingIronCatalogue.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace fixtures {

// Adds the shape with a new id on the layer, as one edit (one undo step).
inline TPM_Path* addShape(TDocumentSession& s, TPM_PathPtr shape, int layer = 0) {
    shape->updateId(s.nextId());
    auto scope = s.beginEdit();
    TPM_Path* p = scope.add(std::move(shape), layer);
    scope.commit();
    return p;
}

// A line in the session's starting pen (palette 0, aqua, 1.5 mm).
inline TPM_PathPtr penLine(TPointF a, TPointF b) {
    auto p = std::make_unique<TPM_Path>(0, 0xFF00FFFFu, 1.5f, TStrokeDash::Solid, 0);
    p->drawLinePath(a, b);
    return p;
}

struct SessionFixture {
    QTemporaryDir dir;
    TPrickingIronGroups irons; // before the session: its resolver refers to them
    double now = 45000.0;      // days, as the session's clock reports them
    std::unique_ptr<TDocumentSession> session;

    // folder: the data folder (copy and auto-save files); a scratch one when empty.
    explicit SessionFixture(const QString& folder = QString()) {
        addBuiltInIrons(irons, false, QStringLiteral("en"));
        TLoadContext ctx;
        ctx.resolveIron = ironResolverFor(irons);
        session = std::make_unique<TDocumentSession>(ctx, folder.isEmpty() ? dir.path() : folder);
        session->clock = [this] { return now; };
        session->resetHistory();
    }
    SessionFixture(const SessionFixture&) = delete;
    SessionFixture& operator=(const SessionFixture&) = delete;

    TDocumentSession& s() { return *session; }
    TShapeList& doc() { return session->document(); }
    void advanceSeconds(double seconds) { now += seconds / 86400.0; }

    // Adds the shape with a new id on the layer, as one edit (one undo step).
    TPM_Path* add(TPM_PathPtr shape, int layer = 0) {
        return addShape(*session, std::move(shape), layer);
    }
    // A thin black line (shapes::line), as one edit.
    TPM_Path* line(TPointF a, TPointF b, int layer = 0) { return add(shapes::line(a, b), layer); }
    // A line in the session's starting pen (palette 0, aqua, 1.5 mm), as one edit.
    TPM_Path* addLine(TPointF a, TPointF b, int layer = 0, bool selected = false, int group = 0) {
        auto p = penLine(a, b);
        p->FSelected = selected;
        p->FGroupID = group;
        return add(std::move(p), layer);
    }
    // A round hole of the stitching-hole palette entry without an iron, as one edit.
    TPM_Path* addHole(TPointF c, int layer = 0, bool selected = false) {
        auto p = std::make_unique<TPM_Path>(36, 0xFFFFFFFFu, 1.0f, TStrokeDash::Dot, 0);
        p->drawDotPath(c, 0.5f);
        p->FShapeType = ShapeType::Hole;
        p->FSelected = selected;
        return add(std::move(p), layer);
    }
    // Appends n layers (a new document has layer 0 only) as one undo step.
    void addLayers(int n) {
        auto scope = session->beginEdit();
        for (int i = 0; i < n; ++i)
            doc().addLayer(-1, QString(), true);
        scope.commit(true);
    }

    // The catalogue iron of that name (a test failure when there is none).
    TPrickingIronPtr iron(const char* name) const {
        for (const auto& g : irons) {
            if (g->FPrickingIron->FName == QLatin1String(name))
                return g->FPrickingIron;
        }
        ADD_FAILURE() << "no iron " << name;
        return nullptr;
    }
    std::vector<TPM_Path*> ofType(const QString& type) const {
        std::vector<TPM_Path*> out;
        for (const auto& p : session->document()) {
            if (p->FShapeType == type)
                out.push_back(p.get());
        }
        return out;
    }
    std::vector<TPM_Path*> holes() const { return ofType(ShapeType::Hole); }
    int countOnLayer(int layer) const {
        int n = 0;
        for (const auto& p : session->document())
            n += p->FLayerID == layer ? 1 : 0;
        return n;
    }
    int selectedCount() const {
        int n = 0;
        for (const auto& p : session->document())
            n += p->FSelected ? 1 : 0;
        return n;
    }
};

// What undo must bring back: the shapes in order with id, type, layer, group,
// mandala set, line style and outline; the layer table with names, visibility
// and independence; the intersections by the ids of their shapes and their
// points. Undo brings shapes back unselected, so the selection is left out.
inline std::string fingerprint(const TDocumentSession& s) {
    std::string f;
    for (const auto& p : s.document()) {
        f += std::to_string(p->FID) + ":" + p->FShapeType.toStdString() + "@" +
             std::to_string(p->FLayerID) + " g" + std::to_string(p->FGroupID) + " m" +
             std::to_string(p->FMandalaID) + " pal" + std::to_string(p->FPalletIndex) + " c" +
             std::to_string(p->FColor) + " t" + std::to_string(p->FThickness) + " d" +
             std::to_string(int(p->FDash)) + " " + p->pathText() + "|";
    }
    for (int id : s.document().Layers()) {
        f += "L" + std::to_string(id) + s.document().GetLayerName(id).toStdString() +
             (s.document().GetlayerVisible(id) ? "v" : "h") +
             (s.document().GetIsIndependentLayer(id) ? "i" : "");
    }
    for (const auto& i : s.intersections().snapshot()) {
        f += "X" + std::to_string(i.FPathID1) + "-" + std::to_string(i.FPathID2) + "(" +
             std::to_string(i.FPoint.x) + "," + std::to_string(i.FPoint.y) + ")";
    }
    return f;
}

// Both coordinates within tol.
inline void expectPoint(TPointF actual, TPointF expected, float tol = 1e-3f) {
    EXPECT_NEAR(actual.x, expected.x, tol) << "x";
    EXPECT_NEAR(actual.y, expected.y, tol) << "y";
}

} // namespace fixtures
