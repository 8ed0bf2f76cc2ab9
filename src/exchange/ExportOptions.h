#pragma once

// The choices of one SVG or DXF export: the six settings kept in the options
// record and the three the export dialog keeps only while the program runs,
// plus the one view setting the selection depends on.

enum class TExportFormat { SVG, DXF };

struct TExportOptions {
    // Saved with the options record.
    bool FSVG_with_text_shapes = false; // text shapes and dimension lines
    bool FSVG_with_templates = false;   // template ("OTHER") shapes
    bool FSVG_as_dots = true;           // stitching holes as dots
    float FSVGDotRadius = 0.5f;         // mm; radius of such dots and of "DOT" shapes
    bool FDXFExportInvertY = true;      // DXF R12 only: negate y
    bool FUseDXFR14 = true;             // DXF flavour: R14, else R12

    // Kept by the dialog for the running program only.
    bool FExportOnlySelected = false;
    bool FSkipHiddenLineTypes = true;
    bool FNoStrokeDash = true;

    // The view: dimension lines hidden on the canvas are not exported.
    bool FShowDimensionShapes = true;
};
