#pragma once

// A document session over a scratch folder for the layer and palette tests,
// with builders for shapes on given layers.

#include "session/DocumentSession.h"

#include <QTemporaryDir>
#include <memory>
#include <string>

namespace layertest {

struct SessionFixture {
    QTemporaryDir dir;
    std::unique_ptr<TDocumentSession> session;
    double now = 45000.0; // days

    SessionFixture() {
        session = std::make_unique<TDocumentSession>(TLoadContext{}, dir.path());
        session->clock = [this] { return now; };
        session->resetHistory();
    }
    TDocumentSession& s() { return *session; }
    TShapeList& doc() { return session->document(); }

    // Appends n layers (a new document has layer 0 only) as one undo step.
    void addLayers(int n) {
        auto scope = s().beginEdit();
        for (int i = 0; i < n; ++i)
            doc().addLayer(-1, QString(), true);
        scope.commit(true);
    }

    TPM_Path* addLine(TPointF a, TPointF b, int layer, bool selected = false, int group = 0) {
        auto scope = s().beginEdit();
        auto p = std::make_unique<TPM_Path>(0, 0xFF00FFFFu, 1.5f, TStrokeDash::Solid, s().nextId());
        p->drawLinePath(a, b);
        p->FSelected = selected;
        p->FGroupID = group;
        TPM_Path* r = scope.add(std::move(p), layer);
        scope.commit();
        return r;
    }

    TPM_Path* addHole(TPointF c, int layer, bool selected = false) {
        auto scope = s().beginEdit();
        auto p = std::make_unique<TPM_Path>(36, 0xFFFFFFFFu, 1.0f, TStrokeDash::Dot, s().nextId());
        p->drawDotPath(c, 0.5f);
        p->FShapeType = ShapeType::Hole;
        p->FSelected = selected;
        TPM_Path* r = scope.add(std::move(p), layer);
        scope.commit();
        return r;
    }

    int countOnLayer(int layer) const {
        int n = 0;
        for (const auto& p : session->document())
            n += p->FLayerID == layer ? 1 : 0;
        return n;
    }
};

// What undo must bring back: shapes with ids, layers and styles, the layer
// table, and the intersections by the ids of their shapes (undo brings
// shapes back unselected, so the selection is left out).
inline std::string fingerprint(const TDocumentSession& s) {
    std::string f;
    for (const auto& p : s.document()) {
        f += std::to_string(p->FID) + "@" + std::to_string(p->FLayerID) + " g" +
             std::to_string(p->FGroupID) + " m" + std::to_string(p->FMandalaID) + " pal" +
             std::to_string(p->FPalletIndex) + " c" + std::to_string(p->FColor) + " t" +
             std::to_string(p->FThickness) + " d" + std::to_string(int(p->FDash)) + " " +
             p->pathText() + "|";
    }
    for (int id : s.document().Layers()) {
        f += "L" + std::to_string(id) + s.document().GetLayerName(id).toStdString() +
             (s.document().GetlayerVisible(id) ? "v" : "h") +
             (s.document().GetIsIndependentLayer(id) ? "i" : "");
    }
    for (const auto& i : s.intersections().snapshot())
        f += "X" + std::to_string(i.FPathID1) + "-" + std::to_string(i.FPathID2);
    return f;
}

} // namespace layertest
