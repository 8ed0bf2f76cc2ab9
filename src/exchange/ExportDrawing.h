#pragma once

// The shared export routine of SVG and DXF: which shapes are exported, how
// they are grouped into batches, which lines and curves join into one
// outline, and the file bytes of each format. Everything works on a const
// document: joining may turn lines and curves round, and it does so on the
// exporter's own copies only.

#include "exchange/ExportOptions.h"
#include "model/LinePalette.h"
#include "model/ShapeList.h"

#include <QByteArray>
#include <QString>
#include <vector>

// Palette index of the shape's line type: stitching holes use the hole entry,
// a shape with an index of 1 or more that entry, any other the first entry
// with its colour and dash, else the first with its colour; -1 when none.
int exportLineTypeOf(const TPM_Path& shape, const TPalletList& pallets);

// Indices (document order) of the shapes an export writes: shapes on hidden
// layers, hidden dimension lines, shapes of hidden line types (when they are
// skipped), unselected shapes (when only the selection is exported), and
// text shapes, dimension lines and templates that are not included are left
// out.
std::vector<int> selectExportShapes(const TShapeList& doc, const TPalletList& pallets,
                                    const TExportOptions& opt);

// Splits the selected indices into batches: one per group number (groups in
// the order their first member appears in the whole document), then one with
// the shapes of no group. Empty batches are dropped; list order is kept.
std::vector<std::vector<int>> exportBatches(const TShapeList& doc,
                                            const std::vector<int>& selected);

// One thing to write: a shape on its own, or the members of a joined outline
// in path order. Members are indices into TExportPlan::shapes.
struct TExportItem {
    std::vector<int> members;
    bool joined = false;
};

struct TExportPlan {
    // The exporter's copies of the selected shapes, in document order, with
    // the per-export settings applied (dash flag, hole colour) and turned
    // round where joining needs it.
    std::vector<TPM_PathPtr> shapes;
    // Document index of each copy.
    std::vector<int> sourceIndex;
    // What to write, in writing order.
    std::vector<TExportItem> items;
    // The exported area in millimetres (y down).
    TRectF bounds;

    // Number of shape records written: a joined outline counts each member.
    int shapeCount() const;
    const TPM_Path& shape(int i) const { return *shapes[size_t(i)]; }
};

// Selection, batches and joining; the same for every format.
TExportPlan planExport(const TShapeList& doc, const TPalletList& pallets,
                       const TExportOptions& opt);

struct TExportResult {
    int shapeCount = 0; // 0: nothing to export, bytes empty
    QByteArray bytes;
};

// The whole file in the chosen format (DXF R14 or R12 by FUseDXFR14).
TExportResult exportDrawing(const TShapeList& doc, const TPalletList& pallets,
                            const TExportOptions& opt, TExportFormat format);

// exportDrawing and, when at least one shape is written, the file (written
// to a temporary name and renamed over the target). Returns the number of
// shapes written; with 0 no file is written or changed. Throws TPelmoraError
// when the file cannot be written.
int exportDrawingToFile(const QString& fileName, const TShapeList& doc, const TPalletList& pallets,
                        const TExportOptions& opt, TExportFormat format);

// The texts of the save dialog and the message after an export.
struct TExportFileKind {
    QString word;        // "SVG" / "DXF"
    QString extension;   // "svg" / "dxf"
    QString saveTitle;   // "SVG Export"
    QString filter;      // "SVG Format (*.svg)"
    QString doneKey;     // "ExportedAsSVG"
    QString doneEnglish; // "Exported as SVG format:"
};
TExportFileKind exportFileKind(TExportFormat format);

// The message key and English text for an export that found nothing to write.
inline constexpr const char* kNothingToExportKey = "NothingToExport";
inline constexpr const char* kNothingToExportText = "There is nothing to export.";
