/*
 * Maps each TGeomError to a fixed English sentence for logs and for messages shown to the user.
 */
#include "base/GeomResult.h"

// Every enumerator has its own case and there is no default. The returned text is a string
// literal, so the pointer stays valid for the whole run and must not be freed.
const char* geomErrorText(TGeomError e) {
    switch (e) {
    case TGeomError::None:
        return "No error.";
    case TGeomError::WrongShapeType:
        return "The operation does not apply to this type of shape.";
    case TGeomError::NotFinite:
        return "A coordinate or value is not a finite number.";
    case TGeomError::ZeroLength:
        return "The shape has no length: its points coincide.";
    case TGeomError::ZeroRadius:
        return "The arc or circle has no radius.";
    case TGeomError::ZeroSweep:
        return "The arc has no sweep.";
    case TGeomError::SweepTooLarge:
        return "The arc spans more than 180 degrees.";
    case TGeomError::RadiusNotPositive:
        return "The offset is at least as large as the radius or size.";
    case TGeomError::InvalidDistance:
        return "The distance must be greater than 0.";
    case TGeomError::InvalidScale:
        return "The scale must not be 0.";
    case TGeomError::NoShapes:
        return "There is no shape to work on.";
    case TGeomError::EmptyBox:
        return "The rectangle would have no width or height.";
    case TGeomError::Parallel:
        return "The lines are parallel and never meet.";
    case TGeomError::AlreadyMeet:
        return "The lines meet already.";
    case TGeomError::NotConnected:
        return "The lines are neither connected nor crossed.";
    case TGeomError::GroupedShape:
        return "The shape belongs to a group.";
    case TGeomError::NotEnoughShapes:
        return "There are not enough shapes to work on.";
    case TGeomError::NothingUnderPoint:
        return "There is no shape under the point.";
    case TGeomError::NotOnOutline:
        return "The point does not lie on the shape's outline.";
    case TGeomError::NotCircular:
        return "The ellipse is not a circle.";
    case TGeomError::InvalidAngle:
        return "The angle is outside the allowed range.";
    }
    // Reached only for a value outside the enumerators, such as one made by casting an arbitrary
    // integer.
    return "Unknown error.";
}
