#pragma once

#include <QString>

// Outcome of a geometry operation that refuses degenerate input (zero-length
// lines, coincident points, zero radius, parallel lines, non-finite values):
// such input gives no result and a reason, never a crash or a broken shape.

#include <optional>
#include <utility>

enum class TGeomError {
    None,
    WrongShapeType,    // the operation does not apply to this type of shape
    NotFinite,         // a coordinate, size or argument is NaN or infinite
    ZeroLength,        // the points of a line or curve coincide
    ZeroRadius,        // an arc or circle without radius
    ZeroSweep,         // an arc without sweep
    SweepTooLarge,     // an arc of more than 180 degrees where one curve is asked for
    RadiusNotPositive, // an inward offset at least as large as the radius or size
    InvalidDistance,   // an offset distance that is not greater than zero
    InvalidScale,      // a scale of zero
    NoShapes,          // nothing to work on
    EmptyBox,          // a rectangle without width or height
    Parallel,          // two lines that never meet (parallel or on one line)
    AlreadyMeet,       // two lines that meet end to end already
    NotConnected,      // two lines that neither meet nor cross, even extended
    GroupedShape,      // the shape belongs to a group and is left alone
    NotEnoughShapes,   // fewer shapes than the operation needs
    NothingUnderPoint, // no shape lies under the point
    NotOnOutline,      // the point is not on the shape's outline
    NotCircular,       // an ellipse whose width and height differ
    InvalidAngle,      // an angle outside the allowed range
};

// A short English description of the reason, for logs and messages.
const char* geomErrorText(TGeomError e);

// Either a value or the reason why there is none.
template <class T> class TGeomResult {
public:
    TGeomResult(T value) : m_value(std::move(value)) {}
    // e must not be TGeomError::None.
    TGeomResult(TGeomError e) : m_error(e == TGeomError::None ? TGeomError::NoShapes : e) {}

    bool ok() const { return m_value.has_value(); }
    explicit operator bool() const { return ok(); }
    TGeomError error() const { return m_error; }
    T& value() { return *m_value; }
    const T& value() const { return *m_value; }
    T* operator->() { return &*m_value; }
    const T* operator->() const { return &*m_value; }
    T& operator*() { return *m_value; }
    const T& operator*() const { return *m_value; }
    // Moves the value out; only when ok().
    T take() { return std::move(*m_value); }

private:
    std::optional<T> m_value;
    TGeomError m_error = TGeomError::None;
};

// A message for the user: its translation key and the English text to fall
// back on.
struct TUserMessage {
    QString key;
    QString english;
};
