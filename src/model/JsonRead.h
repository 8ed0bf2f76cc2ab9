#pragma once

// Reading the value encodings of the project files from parsed JSON: numbers
// and booleans as strings, points as arrays, colours and dashes by name.
// A required member that is missing, or any member whose value does not
// convert, throws TPelmoraError naming the member.
//
// Project files can be tens of megabytes (flattened curves are stored point
// by point), so they are parsed with simdjson's DOM parser.

#include "base/Colors.h"
#include "base/PathData.h"
#include "base/Points.h"

#include <QString>
#include <QUuid>
#include <array>
#include <optional>
#include <string_view>

namespace simdjson::dom {
class element;
class object;
} // namespace simdjson::dom

using TJsonElement = simdjson::dom::element;

// Each conversion gives no value when the element does not hold that encoding.
std::optional<long long> jsonToInteger(const TJsonElement& v);
std::optional<double> jsonToFloat(const TJsonElement& v);
std::optional<bool> jsonToBool(const TJsonElement& v);
std::optional<TPointF> jsonToPoint(const TJsonElement& v);
std::optional<QUuid> jsonToGuid(const TJsonElement& v);
std::optional<QString> jsonToString(const TJsonElement& v);

// The error of a file whose content does not read as a project.
[[noreturn]] void throwCorruptFile(const QString& detail);

// The members of one shape object, looked up by name once.
class TJsonShapeReader {
public:
    explicit TJsonShapeReader(const simdjson::dom::object& jo);
    ~TJsonShapeReader();

    int requiredInt(const char* key) const;
    float requiredFloat(const char* key) const;
    bool requiredBool(const char* key) const;
    TPointF requiredPoint(const char* key) const;
    QString requiredString(const char* key) const;
    QString requiredTypeWord(const char* key) const;
    TAlphaColor requiredColor(const char* key) const;
    TStrokeDash requiredDash(const char* key) const;
    TPathData requiredPath(const char* key) const;

    int optionalInt(const char* key, int def) const;
    float optionalFloat(const char* key, float def) const;
    bool optionalBool(const char* key, bool def) const;
    TPointF optionalPoint(const char* key, TPointF def) const;
    QString optionalString(const char* key, const QString& def) const;
    TAlphaColor optionalColor(const char* key, TAlphaColor def) const;
    std::optional<QUuid> optionalGuid(const char* key) const;
    // The element of a member, or null when absent.
    const TJsonElement* find(const char* key) const;

private:
    const TJsonElement& required(const char* key) const;
    [[noreturn]] void bad(const char* key) const;
    struct Fields;
    Fields* m_fields; // owned
};
