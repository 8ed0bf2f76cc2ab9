/*
 * Turns Qt modifier flags into the program's shift state and rounds millimetre points to 0.001 mm
 * for cursor conversion.
 */
#include "canvas/CanvasEvents.h"

#include <cmath>

TShiftState shiftStateFrom(Qt::KeyboardModifiers mods) {
    return {mods.testFlag(Qt::ShiftModifier), mods.testFlag(Qt::ControlModifier),
            mods.testFlag(Qt::AltModifier)};
}

TPointF roundToMicron(TPointF p) {
    return {float(std::nearbyint(double(p.x) * 1000.0) / 1000.0),
            float(std::nearbyint(double(p.y) * 1000.0) / 1000.0)};
}
