/*
 * Converts parsed JSON values to typed values, taking each number or flag either as a JSON value
 * or as text. The free jsonTo* functions only report failure with an empty optional.
 * TJsonShapeReader adds member lookup and turns a missing required member, or any present member
 * that does not convert, into the corrupt-file error. Optional readers fall back only when the key
 * is absent, so a present null still throws.
 */
#include "model/UJsonRead.h"

#include "geometry/UNumberText.h"
#include "model/UError.h"
#include "model/UPelmora.h"

#include <QJsonArray>
#include <cmath>
#include <limits>

// A JSON number counts only when it is finite, integral and below 9e15 in size, so 3.0 gives 3
// while 3.5, 1e16 and booleans give nothing. That bound stays under 2^53, where a double still
// holds every integer exactly.
std::optional<long long> jsonToInteger(const QJsonValue& v) {
    if (v.isString())
        return parseInteger(v.toString());
    if (v.isDouble()) {
        const double d = v.toDouble();
        if (std::isfinite(d) && d == std::trunc(d) && std::fabs(d) < 9.0e15)
            return (long long)d;
    }
    return std::nullopt;
}

// The text path and the number path meet one range test, so 1e39, NaN or infinity is refused in
// either form before a float field could receive it.
std::optional<double> jsonToFloat(const QJsonValue& v) {
    std::optional<double> d;
    if (v.isString())
        d = parseDecimal(v.toString());
    else if (v.isDouble())
        d = v.toDouble();
    // Values beyond single precision would become infinities.
    if (d && std::isfinite(*d) && std::fabs(*d) <= double(std::numeric_limits<float>::max()))
        return d;
    return std::nullopt;
}

// Any integer encoding counts, with nonzero meaning true, so the text -1 that checked flags are
// written with reads as true. A value of 0.5 gives nothing rather than being rounded.
std::optional<bool> jsonToBool(const QJsonValue& v) {
    if (v.isBool())
        return v.toBool();
    if (auto i = jsonToInteger(v))
        return *i != 0;
    return std::nullopt;
}

std::optional<TPointF> jsonToPoint(const QJsonValue& v) {
    if (!v.isArray())
        return std::nullopt;
    const QJsonArray a = v.toArray();
    if (a.size() != 2)
        return std::nullopt;
    const auto x = jsonToFloat(a.at(0));
    const auto y = jsonToFloat(a.at(1));
    if (!x || !y)
        return std::nullopt;
    return TPointF{float(*x), float(*y)};
}

// QUuid::fromString gives the null id for text it cannot read, so a null result is kept only when
// the trimmed text is exactly the literal compared here.
std::optional<QUuid> jsonToGuid(const QJsonValue& v) {
    if (!v.isString())
        return std::nullopt;
    const QUuid g = QUuid::fromString(v.toString().trimmed());
    if (g.isNull() &&
        v.toString().trimmed() != QLatin1String("{00000000-0000-0000-0000-000000000000}"))
        return std::nullopt;
    return g;
}

void throwCorruptFile(const QString& detail) {
    throw TPelmoraError(QStringLiteral("NotPELFile"),
                        QStringLiteral("Not a Pelmora file or the file is corrupted."), detail);
}

QJsonValue TJsonShapeReader::required(const char* key) const {
    const auto it = m_jo.constFind(QLatin1String(key));
    if (it == m_jo.constEnd())
        throwCorruptFile(
            QStringLiteral("(a shape lacks the member \"%1\")").arg(QLatin1String(key)));
    return it.value();
}

// The id is read through QVariant, so a number and a text both show, cut to 20 characters; a
// missing id leaves it empty. Since bad never returns, callers dereference their optional right
// after it.
void TJsonShapeReader::bad(const char* key) const {
    QString id = m_jo.value(QLatin1String("id")).toVariant().toString();
    throwCorruptFile(QStringLiteral("(shape %1: the value of \"%2\" cannot be read)")
                         .arg(id.left(20), QLatin1String(key)));
}

int TJsonShapeReader::requiredInt(const char* key) const {
    const auto v = jsonToInteger(required(key));
    if (!v || *v < std::numeric_limits<int>::min() || *v > std::numeric_limits<int>::max())
        bad(key);
    return int(*v);
}

float TJsonShapeReader::requiredFloat(const char* key) const {
    const auto v = jsonToFloat(required(key));
    if (!v)
        bad(key);
    return float(*v);
}

bool TJsonShapeReader::requiredBool(const char* key) const {
    const auto v = jsonToBool(required(key));
    if (!v)
        bad(key);
    return *v;
}

TPointF TJsonShapeReader::requiredPoint(const char* key) const {
    const auto v = jsonToPoint(required(key));
    if (!v)
        bad(key);
    return *v;
}

QString TJsonShapeReader::requiredString(const char* key) const {
    const QJsonValue v = required(key);
    if (!v.isString())
        bad(key);
    return v.toString();
}

// Only an exact, case-sensitive match counts, so "line" is refused, and the table's own string is
// returned. Falling out of the loop ends in bad, which never returns.
QString TJsonShapeReader::requiredTypeWord(const char* key) const {
    static const QString words[] = {ShapeType::Line,    ShapeType::Bezier, ShapeType::Arc,
                                    ShapeType::Ellipse, ShapeType::Dot,    ShapeType::Hole,
                                    ShapeType::Text,    ShapeType::Other};
    const QString s = requiredString(key);
    for (const QString& w : words) {
        if (s == w)
            return w;
    }
    bad(key);
}

TAlphaColor TJsonShapeReader::requiredColor(const char* key) const {
    const QJsonValue v = required(key);
    const auto c = v.isString() ? textToColor(v.toString()) : std::nullopt;
    if (!c)
        bad(key);
    return *c;
}

// Only the kind of value is checked here; textToDash decides what an unknown name becomes.
TStrokeDash TJsonShapeReader::requiredDash(const char* key) const {
    const QJsonValue v = required(key);
    if (!v.isString())
        bad(key);
    return textToDash(v.toString());
}

TPathData TJsonShapeReader::requiredPath(const char* key) const {
    const QJsonValue v = required(key);
    TPathData d;
    if (!v.isString() || !d.parse(v.toString()))
        bad(key);
    return d;
}

// An absent key gives def. A present value gets requiredInt's conversion and int range test, so
// null, 2.5 or 3000000000 throws rather than falling back.
int TJsonShapeReader::optionalInt(const char* key, int def) const {
    const auto it = m_jo.constFind(QLatin1String(key));
    if (it == m_jo.constEnd())
        return def;
    const auto v = jsonToInteger(it.value());
    if (!v || *v < std::numeric_limits<int>::min() || *v > std::numeric_limits<int>::max())
        bad(key);
    return int(*v);
}

float TJsonShapeReader::optionalFloat(const char* key, float def) const {
    const auto it = m_jo.constFind(QLatin1String(key));
    if (it == m_jo.constEnd())
        return def;
    const auto v = jsonToFloat(it.value());
    if (!v)
        bad(key);
    return float(*v);
}

bool TJsonShapeReader::optionalBool(const char* key, bool def) const {
    const auto it = m_jo.constFind(QLatin1String(key));
    if (it == m_jo.constEnd())
        return def;
    const auto v = jsonToBool(it.value());
    if (!v)
        bad(key);
    return *v;
}

TPointF TJsonShapeReader::optionalPoint(const char* key, TPointF def) const {
    const auto it = m_jo.constFind(QLatin1String(key));
    if (it == m_jo.constEnd())
        return def;
    const auto v = jsonToPoint(it.value());
    if (!v)
        bad(key);
    return *v;
}

QString TJsonShapeReader::optionalString(const char* key, const QString& def) const {
    const auto it = m_jo.constFind(QLatin1String(key));
    if (it == m_jo.constEnd())
        return def;
    if (!it.value().isString())
        bad(key);
    return it.value().toString();
}

TAlphaColor TJsonShapeReader::optionalColor(const char* key, TAlphaColor def) const {
    const auto it = m_jo.constFind(QLatin1String(key));
    if (it == m_jo.constEnd())
        return def;
    const auto c = it.value().isString() ? textToColor(it.value().toString()) : std::nullopt;
    if (!c)
        bad(key);
    return *c;
}

// There is no default here: an absent key gives an empty optional, and a present unreadable one
// throws.
std::optional<QUuid> TJsonShapeReader::optionalGuid(const char* key) const {
    const auto it = m_jo.constFind(QLatin1String(key));
    if (it == m_jo.constEnd())
        return std::nullopt;
    const auto g = jsonToGuid(it.value());
    if (!g)
        bad(key);
    return g;
}
