/*
 * Places generated patterns in the session's document. Each place function checks its values,
 * builds the shapes with a counter taken from session.lastId() and writes the counter back. It
 * then hands the shapes to addAll, which adds them to the active layer in one edit scope. refused
 * turns a problem into an outcome with no added shapes, so ok() is false.
 */
#include "commands/GeneratorCommands.h"

#include "render/ViewTransform.h"

namespace {

TGeneratorOutcome addAll(TDocumentSession& session, std::vector<TPM_PathPtr> shapes,
                         bool selectThem) {
    TGeneratorOutcome out;
    auto scope = session.beginEdit();
    // When the new shapes are to be selected, the existing selection is cleared first, so only the
    // new shapes end up selected.
    if (selectThem) {
        for (const auto& s : session.document())
            s->FSelected = false;
    }
    const int layer = session.activeLayer();
    out.added.reserve(shapes.size());
    for (TPM_PathPtr& s : shapes) {
        // FSelected is set on every new shape either way, so with selectThem false no new shape is
        // selected, whatever the generator set.
        s->FSelected = selectThem;
        out.added.push_back(scope.add(std::move(s), layer));
    }
    scope.commit();
    return out;
}

TGeneratorOutcome refused(TGeneratorProblem p) {
    TGeneratorOutcome out;
    out.problem = std::move(p);
    return out;
}

} // namespace

TGeneratorProblem requireNewProjectProblem() {
    return generatorProblem("RequireNewProject",
                            "To use this feature, please perform \"New Project\" first.", "append");
}

TGeneratorOutcome placeWatchBand(TDocumentSession& session, const TWatchBandParams& p,
                                 const TLineStyle& pen, const TLineStyle& foldStyle) {
    // The emptiness test comes before checkWatchBand, so a drawing that is not empty reports
    // RequireNewProject even when the values are also invalid.
    if (!session.document().isEmpty())
        return refused(requireNewProjectProblem());
    if (auto problem = checkWatchBand(p))
        return refused(*problem);
    int counter = session.lastId();
    std::vector<TPM_PathPtr> shapes = makeWatchBand(p, pen, foldStyle, counter);
    session.setLastId(counter);
    return addAll(session, std::move(shapes), false);
}

TGeneratorOutcome placeJigsaw(TDocumentSession& session, const TJigsawParams& p,
                              const TLineStyle& pen) {
    // The jigsaw values go to makeJigsaw without a check here.
    int counter = session.lastId();
    std::vector<TPM_PathPtr> shapes = makeJigsaw(p, pen, counter);
    session.setLastId(counter);
    return addAll(session, std::move(shapes), false);
}

TPointF boxJointPlacement(const TShapeList& doc) {
    TRectF extent;
    if (!shapesExtent(doc, extent))
        return {0.0f, 0.0f};
    // For example, an extent with right 120 and top 30 gives (125, 30).
    return {extent.right + 5.0f, extent.top};
}

TGeneratorOutcome placeBoxJoint(TDocumentSession& session, const TBoxJointParams& p,
                                const std::array<TLineStyle, 3>& styles) {
    if (auto problem = checkBoxJoint(p))
        return refused(*problem);
    const TBoxJointPattern pattern = buildBoxJoint(p);
    int counter = session.lastId();
    std::vector<TPM_PathPtr> shapes =
        makeBoxJointShapes(pattern, boxJointPlacement(session.document()), styles, counter);
    session.setLastId(counter);
    return addAll(session, std::move(shapes), true);
}
