#pragma once

// Reading the value encodings of the project files from parsed JSON: numbers
// and booleans as strings, points as arrays, colours and dashes by name.
// A member that is required but missing, or whose value does not convert,
// throws TPelmoraError naming the member.

#include "geometry/UGeometry.h"
#include "geometry/UPathData.h"
#include "model/UColors.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QUuid>
#include <optional>

// Each conversion gives no value when the JSON value does not hold that encoding.
std::optional<long long> jsonToInteger(const QJsonValue& v);
std::optional<double> jsonToFloat(const QJsonValue& v);
std::optional<bool> jsonToBool(const QJsonValue& v);
std::optional<TPointF> jsonToPoint(const QJsonValue& v);
std::optional<QUuid> jsonToGuid(const QJsonValue& v);

// The error of a file whose content does not read as a project.
[[noreturn]] void throwCorruptFile(const QString& detail);

class TJsonShapeReader {
public:
    explicit TJsonShapeReader(const QJsonObject& jo) : m_jo(jo) {}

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

private:
    QJsonValue required(const char* key) const;
    [[noreturn]] void bad(const char* key) const;
    const QJsonObject& m_jo;
};
