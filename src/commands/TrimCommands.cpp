/*
 * Runs the trimming geometry's plans against the session. Each command checks its inputs and its
 * plan before opening an edit scope, so an error returns with the document untouched. trimShapeAt
 * replaces one shape by its pieces, inserting them at the shape's former index or handing them to
 * the caller's addPiece. trimAt finds the shape first, and addNotch adds the lines that
 * makeNotchLines builds.
 */
#include "commands/TrimCommands.h"

#include "commands/CornerCommands.h"
#include "model/ShapeList.h"

TGeomResult<std::vector<TPM_Path*>> trimShapeAt(TDocumentSession& session, TPM_Path* shape,
                                                TPointF p, const TAddTrimPieceFn& addPiece) {
    TShapeList& doc = session.document();
    // A null shape, or one not in the document, gives index -1 and NothingUnderPoint.
    const int index = shape ? doc.indexOf(shape) : -1;
    if (index < 0)
        return TGeomError::NothingUnderPoint;
    TGeomResult<TTrimPlan> plan = planTrim(session.intersections(), *shape, p);
    if (!plan)
        return plan.error();
    std::vector<TPM_Path*> made;
    auto scope = session.beginEdit();
    // A mandala member leaves its set; its pieces belong to no set.
    scope.remove(shape);
    // Plain pieces go in at the removed shape's index and the places after it, so they keep plan
    // order in the drawing order. Example: a shape at 5 cut into two gives pieces at 5 and 6.
    int at = index;
    for (TPM_PathPtr& piece : plan->pieces) {
        // Each piece gets a fresh id from the session before it is added.
        piece->updateId(session.nextId());
        if (addPiece)
            made.push_back(addPiece(scope, std::move(piece)));
        else
            made.push_back(scope.insert(at++, std::move(piece)));
    }
    scope.commit();
    return made;
}

TGeomResult<std::vector<TPM_Path*>> trimAt(TDocumentSession& session, TPointF p, float tolerance,
                                           const TAddTrimPieceFn& addPiece) {
    TPM_Path* shape = shapeUnderPoint(session.document(), p, tolerance);
    if (shape == nullptr)
        return TGeomError::NothingUnderPoint;
    return trimShapeAt(session, shape, p, addPiece);
}

TGeomError addNotch(TDocumentSession& session, TPointF mouth, TPointF p, float depth,
                    float angleDeg, std::vector<TPM_Path*>* made) {
    TShapeList& doc = session.document();
    TGeomResult<TNotchGeometry> g = notchGeometry(mouth, p, depth, angleDeg);
    if (!g)
        return g.error();
    // outline is null when no shape lies within kNotchMouthTolerance of the mouth; it is passed on
    // as it is.
    TPM_Path* outline = shapeUnderPoint(doc, mouth, kNotchMouthTolerance);
    std::vector<TPM_PathPtr> lines =
        makeNotchLines(doc, *g, outline, currentLineStyle(session), session.activeLayer());
    auto scope = session.beginEdit();
    for (TPM_PathPtr& l : lines) {
        l->updateId(session.nextId());
        // The layer is read into a local first, because std::move(l) leaves the pointer null.
        const int layer = l->FLayerID;
        TPM_Path* added = scope.add(std::move(l), layer);
        if (made)
            made->push_back(added);
    }
    scope.commit();
    return TGeomError::None;
}
