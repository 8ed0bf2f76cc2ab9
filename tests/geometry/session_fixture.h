#pragma once

// A document session over a scratch folder for the tests of the editing
// operations, with shapes added through the session's own edit scope, a
// fingerprint of everything undo must bring back, and a point comparison.

#include "ShapeMakers.h"
#include "session/DocumentSession.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace sessiontest {

struct TSessionFixture {
    QTemporaryDir dir;
    std::unique_ptr<TDocumentSession> session;

    TSessionFixture() {
        session = std::make_unique<TDocumentSession>(TLoadContext{}, dir.path());
        session->clock = [] { return 45000.0; };
        session->resetHistory();
    }
    TDocumentSession& s() { return *session; }
    TShapeList& doc() { return session->document(); }

    // Adds the shape with a new id on the layer, as one edit.
    TPM_Path* add(TPM_PathPtr shape, int layer = 0) {
        shape->updateId(session->nextId());
        auto scope = session->beginEdit();
        TPM_Path* p = scope.add(std::move(shape), layer);
        scope.commit();
        return p;
    }
    TPM_Path* line(TPointF a, TPointF b, int layer = 0) { return add(shapes::line(a, b), layer); }
};

// Shapes in order (id, type, layer, group, mandala id, geometry) and the
// intersections by the ids of their shapes and their points.
inline std::string fingerprint(TDocumentSession& s) {
    std::string f;
    for (const auto& p : s.document()) {
        f += std::to_string(p->FID) + ":" + p->FShapeType.toStdString() + "@" +
             std::to_string(p->FLayerID) + "g" + std::to_string(p->FGroupID) + "m" +
             std::to_string(p->FMandalaID) + " " + p->pathText() + "|";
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

} // namespace sessiontest
