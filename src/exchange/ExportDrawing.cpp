/*
 * Turns a shape list into export bytes in stages. selectExportShapes filters the document by the
 * options, and exportBatches splits the chosen indices by group ID. planExport copies the chosen
 * shapes into a TExportPlan, then runs a TBatchJoiner over each batch, which chains lines, Beziers
 * and arcs whose ends meet within kJoinDistance into multi-member items and turns copies round
 * where needed. exportDrawing hands the finished plan to the SVG or DXF writer, and
 * exportDrawingToFile writes the bytes only when at least one shape was planned.
 */
#include "exchange/ExportDrawing.h"

#include "base/Error.h"
#include "exchange/DxfExport.h"
#include "exchange/ExportGeometry.h"
#include "exchange/SvgWriter.h"
#include "model/ProjectFile.h"

#include <cmath>
#include <cstdint>
#include <unordered_map>
#include <unordered_set>

// Resolves the palette entry a shape is drawn with. A hole uses kPalletStitchingHole when the
// palette has it, or -1 when it does not. An explicit index from 1 to n-1 is taken as is. Anything
// else, index 0 included, is looked up from colour and dash.
int exportLineTypeOf(const TPM_Path& shape, const TPalletList& pallets) {
    const int n = int(pallets.size());
    if (shape.isHole())
        return kPalletStitchingHole < n ? kPalletStitchingHole : -1;
    if (shape.FPalletIndex >= 1 && shape.FPalletIndex < n)
        return shape.FPalletIndex;
    return resolvePalletIndex(pallets, shape.FColor, shape.FDash);
}

// Returns document indices in document order, keeping only shapes that pass every test below. With
// FSkipHiddenLineTypes, a shape whose line type resolves to -1 is kept, since only a known palette
// entry can be marked invisible.
std::vector<int> selectExportShapes(const TShapeList& doc, const TPalletList& pallets,
                                    const TExportOptions& opt) {
    std::vector<int> res;
    res.reserve(size_t(doc.count()));
    for (int i = 0; i < doc.count(); ++i) {
        const TPM_Path& s = *doc[i];
        if (s.FIsDimensionLine && !opt.FShowDimensionShapes)
            continue;
        if (opt.FSkipHiddenLineTypes) {
            const int lt = exportLineTypeOf(s, pallets);
            if (lt >= 0 && !pallets[size_t(lt)].FIsVisible)
                continue;
        }
        if (!doc.GetlayerVisible(s.FLayerID))
            continue;
        if (opt.FExportOnlySelected && !s.FSelected)
            continue;
        // Shapes of kinds the user did not include never reach the batches,
        // so they can neither widen the exported area nor join an outline.
        if (s.FShapeType == ShapeType::Other && !opt.FSVG_with_templates)
            continue;
        // A dimension line that got past the FShowDimensionShapes test still needs
        // FSVG_with_text_shapes, so both options must be on to export it.
        if ((s.FShapeType == ShapeType::Text || s.FIsDimensionLine) && !opt.FSVG_with_text_shapes)
            continue;
        res.push_back(i);
    }
    return res;
}

// One batch per group ID of 1 or more, ordered by where that group first appears anywhere in the
// document, selected or not, plus a final batch of ungrouped shapes. Inside a batch the order of
// selected is kept, and batches left empty are dropped. Example: document group IDs [2, 0, 5, 2],
// all selected, give [[0, 3], [2], [1]].
std::vector<std::vector<int>> exportBatches(const TShapeList& doc,
                                            const std::vector<int>& selected) {
    std::vector<int> groups;
    std::unordered_map<int, size_t> slot;
    for (const auto& s : doc) {
        if (s->FGroupID >= 1 && slot.emplace(s->FGroupID, groups.size()).second)
            groups.push_back(s->FGroupID);
    }
    // The extra last slot, at groups.size(), collects shapes whose group ID is below 1.
    std::vector<std::vector<int>> batches(groups.size() + 1);
    for (int i : selected) {
        const int g = doc[i]->FGroupID;
        batches[g >= 1 ? slot.at(g) : groups.size()].push_back(i);
    }
    std::vector<std::vector<int>> res;
    for (auto& b : batches) {
        if (!b.empty())
            res.push_back(std::move(b));
    }
    return res;
}

// Each batch position enters exactly one item in TBatchJoiner::run, so this equals the number of
// selected shapes.
int TExportPlan::shapeCount() const {
    int n = 0;
    for (const TExportItem& item : items)
        n += int(item.members.size());
    return n;
}

namespace {

// Ends closer than this join one outline (mm).
constexpr float kJoinDistance = 0.2f;

// Only these three kinds are chained; any other shape always becomes an item of its own.
bool isChainType(const TPM_Path& s) {
    return s.isLine() || s.isBezier() || s.isArc();
}

bool isNear(TPointF p, TPointF q) {
    return isSamePoint(p, q, kJoinDistance);
}

// Joins the lines and curves of one batch into outlines. Positions are
// places in the batch (its list order); "first" always means the lowest
// position still in the batch. A grid of cells as large as the join
// distance finds the shapes with an end near a point without scanning the
// whole batch.
class TBatchJoiner {
public:
    // Indexes each chain-type shape under the cell of its start and, when that differs, of its
    // end, so one shape is never listed twice in a cell. Non-chain shapes stay out of the grid and
    // are never found as neighbours.
    TBatchJoiner(TExportPlan& plan, const std::vector<int>& members)
        : m_plan(plan), m_members(members), m_alive(members.size(), true) {
        m_chain.reserve(members.size());
        for (size_t pos = 0; pos < members.size(); ++pos) {
            const TPM_Path& s = shape(int(pos));
            const bool chain = isChainType(s);
            m_chain.push_back(chain);
            if (chain) {
                addToGrid(s.FStartPt, int(pos));
                if (!(cellOf(s.FEndPt) == cellOf(s.FStartPt)))
                    addToGrid(s.FEndPt, int(pos));
            }
        }
    }

    // Each pass either follows the pending successor or takes the first live position and walks
    // back to its chain start. Shapes then go into one open item until chainNext finds no
    // successor. A non-chain shape, or a chain shape with no shape before it in the walk and none
    // after, becomes a one-member item with its second field false. Example: position 0, a line
    // from (0,0) to (10,0), and position 1, a line from (10,0) to (10,10), give one item with its
    // second field true holding both, 0 first.
    void run() {
        size_t remaining = m_members.size();
        size_t cursor = 0;
        int next = -1;
        bool hasPrevious = false;
        size_t openItem = 0;
        while (remaining > 0) {
            int cur;
            if (next >= 0) {
                cur = next;
            } else {
                while (!m_alive[cursor])
                    ++cursor;
                // The walk may begin at a position other than cursor; cursor then stays live and
                // is reached later, either by this chain or by a later scan.
                cur = chainStart(int(cursor));
            }
            next = chainNext(cur);
            const int planIndex = m_members[size_t(cur)];
            if (!m_chain[size_t(cur)] || (!hasPrevious && next < 0)) {
                m_plan.items.push_back({{planIndex}, false});
            } else {
                if (!hasPrevious) {
                    m_plan.items.push_back({{}, true});
                    openItem = m_plan.items.size() - 1;
                }
                m_plan.items[openItem].members.push_back(planIndex);
                // Without a successor the open item is finished, and the next pass starts again
                // from the first live position.
                hasPrevious = next >= 0;
            }
            m_alive[size_t(cur)] = false;
            --remaining;
        }
    }

private:
    TExportPlan& m_plan;
    const std::vector<int>& m_members;
    std::vector<bool> m_alive;
    std::vector<bool> m_chain;
    std::unordered_map<std::uint64_t, std::vector<int>> m_grid;

    // valid takes part in equality, so an invalid start and a valid end in cell (0,0) count as
    // different cells and the end still gets indexed.
    struct Cell {
        std::int64_t x, y;
        bool valid;
        bool operator==(const Cell& o) const { return x == o.x && y == o.y && valid == o.valid; }
    };

    TPM_Path& shape(int pos) { return *m_plan.shapes[size_t(m_members[size_t(pos)])]; }

    // Non-finite points give an invalid cell, which is never stored or searched, so such ends
    // never join anything.
    static Cell cellOf(TPointF p) {
        if (!std::isfinite(p.x) || !std::isfinite(p.y))
            return {0, 0, false};
        // Far beyond any drawing; keeps the cell numbers in range.
        const double lim = 1e12;
        // Cells are kJoinDistance wide, so a point whose coordinates each differ from p by less
        // than that lies in p's cell or one of its eight neighbours, the nine cells firstNear
        // scans.
        const double x = std::clamp(double(p.x) / kJoinDistance, -lim, lim);
        const double y = std::clamp(double(p.y) / kJoinDistance, -lim, lim);
        return {std::int64_t(std::floor(x)), std::int64_t(std::floor(y)), true};
    }

    // Different cells can share a key; that only adds candidates, which the distance test in
    // firstNear then rejects.
    static std::uint64_t key(std::int64_t x, std::int64_t y) {
        return (std::uint64_t(x) * 0x9E3779B97F4A7C15ULL) ^ std::uint64_t(y);
    }

    void addToGrid(TPointF p, int pos) {
        const Cell c = cellOf(p);
        if (c.valid)
            m_grid[key(c.x, c.y)].push_back(pos);
    }

    // The lowest position still in the batch that has an end near p and
    // passes the test; -1 when there is none.
    template <typename Accept> int firstNear(TPointF p, Accept accept) {
        const Cell c = cellOf(p);
        if (!c.valid)
            return -1;
        int best = -1;
        for (std::int64_t dx = -1; dx <= 1; ++dx) {
            for (std::int64_t dy = -1; dy <= 1; ++dy) {
                const auto it = m_grid.find(key(c.x + dx, c.y + dy));
                if (it == m_grid.end())
                    continue;
                for (int pos : it->second) {
                    // Positions at or above the current best cannot lower it, so they are skipped
                    // before the distance test.
                    if ((best >= 0 && pos >= best) || !m_alive[size_t(pos)])
                        continue;
                    const TPM_Path& s = shape(pos);
                    if ((isNear(s.FStartPt, p) || isNear(s.FEndPt, p)) && accept(pos, s))
                        best = pos;
                }
            }
        }
        return best;
    }

    // Walks backwards from the shape at pos to the first shape of its chain:
    // each predecessor has the same stroke and line type and ends at the
    // current start (it is turned round when it only starts there).
    int chainStart(int pos) {
        if (!m_chain[size_t(pos)])
            return pos;
        std::unordered_set<int> visited{pos};
        int cur = pos;
        for (;;) {
            const TPM_Path& c = shape(cur);
            const TPointF p = c.FStartPt;
            const int prev = firstNear(p, [&](int q, const TPM_Path& s) {
                return m_chain[size_t(q)] && !visited.count(q) && s.FColor == c.FColor &&
                       s.FThickness == c.FThickness && s.FDash == c.FDash &&
                       s.FPalletIndex == c.FPalletIndex;
            });
            if (prev < 0)
                return cur;
            TPM_Path& s = shape(prev);
            // The shape is turned round only when its start is the nearer end, so afterwards its
            // end meets p. The change is made on the plan's copy and is kept for writing.
            if (calcDistance(s.FEndPt, p) > calcDistance(s.FStartPt, p))
                reverseForExport(s);
            visited.insert(prev);
            cur = prev;
        }
    }

    // The shape that continues the outline at the end of the shape at pos:
    // same line type (the stroke is not compared), turned round when it ends
    // there. -1 when there is none.
    int chainNext(int pos) {
        if (!m_chain[size_t(pos)])
            return -1;
        const TPM_Path& c = shape(pos);
        const TPointF p = c.FEndPt;
        // cur is still live while this runs, hence q != pos. The live flag checked in firstNear
        // keeps shapes that are already written out.
        const int nx = firstNear(p, [&](int q, const TPM_Path& s) {
            return q != pos && m_chain[size_t(q)] && s.FPalletIndex == c.FPalletIndex;
        });
        if (nx >= 0) {
            TPM_Path& s = shape(nx);
            if (calcDistance(s.FStartPt, p) > calcDistance(s.FEndPt, p))
                reverseForExport(s);
        }
        return nx;
    }
};

} // namespace

// Copies each selected shape into plan.shapes, with plan.sourceIndex holding its document index at
// the same place, then joins every batch. Items are appended batch by batch, in exportBatches
// order.
TExportPlan planExport(const TShapeList& doc, const TPalletList& pallets,
                       const TExportOptions& opt) {
    TExportPlan plan;
    const std::vector<int> selected = selectExportShapes(doc, pallets, opt);
    // holeColor stays 0 when the palette lacks the hole entry; the same size test below then keeps
    // it from being assigned.
    const TAlphaColor holeColor = size_t(kPalletStitchingHole) < pallets.size()
                                      ? pallets[size_t(kPalletStitchingHole)].color()
                                      : 0;
    // Maps a document index to its place in plan.shapes, so that batches built on document indices
    // can be turned into plan indices.
    std::unordered_map<int, int> planIndexOf;
    plan.shapes.reserve(selected.size());
    std::vector<TPM_Path*> raw;
    raw.reserve(selected.size());
    for (int i : selected) {
        TPM_PathPtr c = doc[i]->createCopy();
        c->FExportStrokeDashToSVG = !opt.FNoStrokeDash;
        // Holes are written in the colour the canvas shows them in.
        if (c->isHole() && size_t(kPalletStitchingHole) < pallets.size())
            c->FColor = holeColor;
        planIndexOf[i] = int(plan.shapes.size());
        plan.sourceIndex.push_back(i);
        raw.push_back(c.get());
        plan.shapes.push_back(std::move(c));
    }
    // Bounds cover every copied shape and are taken before the joiner turns any shape round.
    plan.bounds = exportBounds(raw);
    for (const std::vector<int>& batch : exportBatches(doc, selected)) {
        std::vector<int> members;
        members.reserve(batch.size());
        for (int i : batch)
            members.push_back(planIndexOf.at(i));
        // The joiner keeps a reference to members, so it has to run within this iteration, while
        // members is alive.
        TBatchJoiner(plan, members).run();
    }
    return plan;
}

TExportResult exportDrawing(const TShapeList& doc, const TPalletList& pallets,
                            const TExportOptions& opt, TExportFormat format) {
    const TExportPlan plan = planExport(doc, pallets, opt);
    TExportResult r;
    r.shapeCount = plan.shapeCount();
    // With nothing to export no writer runs and bytes stay empty.
    if (r.shapeCount == 0)
        return r;
    r.bytes = format == TExportFormat::SVG ? writeSVG(plan, opt) : writeDXF(plan, opt);
    return r;
}

int exportDrawingToFile(const QString& fileName, const TShapeList& doc, const TPalletList& pallets,
                        const TExportOptions& opt, TExportFormat format) {
    const TExportResult r = exportDrawing(doc, pallets, opt, format);
    // A zero count leaves any existing file untouched; the caller sees this case through the
    // returned 0.
    if (r.shapeCount > 0)
        writeFileAtomically(fileName, r.bytes);
    return r.shapeCount;
}

// Builds every string from one word. For DXF this gives the extension "dxf", the filter "DXF
// Format (*.dxf)" and the done key "ExportedAsDXF".
TExportFileKind exportFileKind(TExportFormat format) {
    const bool svg = format == TExportFormat::SVG;
    TExportFileKind k;
    k.word = svg ? QStringLiteral("SVG") : QStringLiteral("DXF");
    k.extension = k.word.toLower();
    k.saveTitle = k.word + QStringLiteral(" Export");
    k.filter = k.word + QStringLiteral(" Format (*.") + k.extension + QLatin1Char(')');
    k.doneKey = QStringLiteral("ExportedAs") + k.word;
    k.doneEnglish = QStringLiteral("Exported as ") + k.word + QStringLiteral(" format:");
    return k;
}
