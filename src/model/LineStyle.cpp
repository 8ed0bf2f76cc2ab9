/*
 * Copies line styles between palette entries and shapes. fromPallet takes the entry's colour for
 * its current background mode.
 */
#include "model/LineStyle.h"

#include "model/LinePalette.h"

TLineStyle TLineStyle::fromPallet(const TDrawPallet& entry, int index) {
    return {index, entry.color(), entry.FThickness, entry.FDash};
}

TLineStyle TLineStyle::of(const TPM_Path& shape) {
    return {shape.FPalletIndex, shape.FColor, shape.FThickness, shape.FDash};
}

void TLineStyle::applyTo(TPM_Path& shape) const {
    shape.FPalletIndex = palletIndex;
    shape.FColor = color;
    shape.FThickness = thickness;
    shape.FDash = dash;
}

// The counter is raised before use, so a counter of 5 gives the new shape id 6 and stays at 6.
TPM_PathPtr newShapeInStyle(const TLineStyle& style, int& idCounter) {
    return std::make_unique<TPM_Path>(style.palletIndex, style.color, style.thickness, style.dash,
                                      ++idCounter);
}
