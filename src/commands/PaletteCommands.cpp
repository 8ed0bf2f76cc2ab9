/*
 * Applies palette choices to the shape list. Restyling gathers the selected non-hole shapes and
 * the unselected members of their mandala sets, then changes only those whose style differs,
 * inside one edit scope of the session. The three selection helpers share one template that sets
 * FSelected where a predicate holds and counts the changes, with no edit scope. Visibility looks
 * up the entry at the shape's own index, while the printing test matches colour, thickness and
 * dash against every entry and ignores the shape's index.
 */
#include "commands/PaletteCommands.h"

#include "commands/LayerCommands.h"
#include "model/LineStyle.h"

#include <set>

int restyleSelectionWithEntry(TDocumentSession& session, const TLinePalette& palette, int index) {
    // The index is checked before palette.at is called below; an invalid one restyles nothing.
    if (!TLinePalette::isValidIndex(index))
        return 0;
    TShapeList& doc = session.document();
    const TLineStyle style = TLineStyle::fromPallet(palette.at(index), index);
    // sets collects the mandala ids of the selected shapes; an id of 0 means no set and is never
    // added.
    std::set<int> sets;
    std::vector<TPM_Path*> targets;
    for (const auto& p : doc) {
        if (!p->FSelected || p->isHole())
            continue;
        targets.push_back(p.get());
        if (p->FMandalaID != 0)
            sets.insert(p->FMandalaID);
    }
    // With no selected shape outside the holes, the function returns before any edit scope is
    // opened.
    if (targets.empty())
        return 0;
    // The copies of a mandala set keep the style of their member.
    for (const auto& p : doc) {
        // Only unselected shapes are added here, so a selected member is not pushed twice; holes
        // stay out, as in the first pass.
        if (!p->FSelected && p->FMandalaID != 0 && sets.count(p->FMandalaID) && !p->isHole())
            targets.push_back(p.get());
    }
    auto scope = session.beginEdit();
    int restyled = 0;
    for (TPM_Path* p : targets) {
        const TLineStyle was = TLineStyle::of(*p);
        // A shape that already matches on all four fields is skipped without willChange, so it is
        // neither recorded nor counted.
        if (was.palletIndex == style.palletIndex && was.color == style.color &&
            was.thickness == style.thickness && was.dash == style.dash)
            continue;
        // The scope is told of the shape before applyTo alters it.
        scope.willChange(p);
        style.applyTo(*p);
        ++restyled;
    }
    // When every target already had the style, the scope is not committed and the selection stays
    // as it was.
    if (restyled == 0)
        return 0;
    // The selection is cleared only after at least one restyle, and before the commit.
    deselectAllShapesInDocument(doc);
    scope.commit();
    return restyled;
}

void applyCurrentPen(TDocumentSession& session, const TLinePalette& palette) {
    // The pen takes the palette's selected index together with its current colour, thickness and
    // dash.
    session.setCurrentStyle(palette.selectedIndex(), palette.currentColor(),
                            palette.currentThickness(), palette.currentDash());
}

namespace {

// Sets the selection of every shape that want() picks; returns how many changed.
template <typename F> int setSelectionWhere(TShapeList& doc, bool selected, F want) {
    int n = 0;
    for (const auto& p : doc) {
        // Shapes already in the wanted state are skipped before want() is asked, so they are not
        // counted. Example: three shapes with index 2, one of them already selected;
        // selectShapesOfEntry(doc, 2) returns 2.
        if (p->FSelected != selected && want(*p)) {
            p->FSelected = selected;
            ++n;
        }
    }
    return n;
}

} // namespace

int selectShapesOfEntry(TShapeList& doc, int index) {
    return setSelectionWhere(doc, true,
                             [index](const TPM_Path& p) { return p.FPalletIndex == index; });
}

int unselectShapesOfEntry(TShapeList& doc, int index) {
    return setSelectionWhere(doc, false,
                             [index](const TPM_Path& p) { return p.FPalletIndex == index; });
}

int unselectShapesNotOfEntry(TShapeList& doc, int index) {
    return setSelectionWhere(doc, false,
                             [index](const TPM_Path& p) { return p.FPalletIndex != index; });
}

bool isShapeVisibleInPalette(const TLinePalette& palette, const TPM_Path& shape) {
    // The || short-circuits, so an invalid index returns true before at() is reached.
    return !TLinePalette::isValidIndex(shape.FPalletIndex) ||
           palette.at(shape.FPalletIndex).FIsVisible;
}

bool isShapeIgnoredAtPrinting(const TLinePalette& palette, const TPM_Path& shape) {
    // One matching entry is enough. The shape's palette index is not used, so a shape whose
    // colour, thickness and dash equal an ignored entry's is skipped even if it has another index.
    for (const TDrawPallet& e : palette.entries()) {
        if (e.FIgnoreInPrinting && e.color() == shape.FColor && e.FThickness == shape.FThickness &&
            e.FDash == shape.FDash)
            return true;
    }
    return false;
}
