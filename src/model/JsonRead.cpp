/*
 * Converts simdjson DOM elements of a project file into the program's values, and reads shape
 * objects member by member. Each free jsonTo function accepts several encodings (numbers also as
 * strings, booleans also as integers) and returns no value on a mismatch. TJsonShapeReader indexes
 * one shape object's members by name once, in its constructor. Its required and optional getters
 * look a member up and convert it with those functions. A missing required member or an
 * unconvertible value becomes the corrupt-file error through bad and throwCorruptFile.
 */
#include "model/JsonRead.h"

#include "base/Error.h"
#include "base/NumberText.h"
#include "model/ShapeRecord.h"

#include <cmath>
#include <limits>
#include <simdjson.h>
#include <unordered_map>
#include <vector>

using simdjson::dom::element;
using simdjson::dom::element_type;

std::optional<QString> jsonToString(const TJsonElement& v) {
    std::string_view s;
    if (v.get_string().get(s))
        return std::nullopt;
    return QString::fromUtf8(s.data(), qsizetype(s.size()));
}

std::optional<long long> jsonToInteger(const TJsonElement& v) {
    switch (v.type()) {
    case element_type::STRING: {
        std::string_view s;
        if (v.get_string().get(s))
            return std::nullopt;
        // A quoted integer goes through parseInteger, which decides what text it accepts.
        return parseInteger(s);
    }
    case element_type::INT64:
        return v.get_int64().value_unsafe();
    // Unsigned values above the largest long long do not fit and give no value.
    case element_type::UINT64: {
        const std::uint64_t u = v.get_uint64().value_unsafe();
        if (u > std::uint64_t(std::numeric_limits<long long>::max()))
            return std::nullopt;
        return (long long)u;
    }
    case element_type::DOUBLE: {
        const double d = v.get_double().value_unsafe();
        // A double counts only when it has no fraction and lies below 9e15, which is under 2^53,
        // where every integer is exact. For example, 3.0 gives 3, while 3.5 and 1e16 give nothing.
        if (std::isfinite(d) && d == std::trunc(d) && std::fabs(d) < 9.0e15)
            return (long long)d;
        return std::nullopt;
    }
    default:
        return std::nullopt;
    }
}

std::optional<double> jsonToFloat(const TJsonElement& v) {
    std::optional<double> d;
    // Strings go through parseDecimal and other elements through get_double, which fails for
    // anything that is not a number.
    if (v.type() == element_type::STRING) {
        std::string_view s;
        if (!v.get_string().get(s))
            d = parseDecimal(s);
    } else {
        double x = 0;
        if (!v.get_double().get(x))
            d = x;
    }
    // Values beyond single precision would become infinities.
    if (d && std::isfinite(*d) && std::fabs(*d) <= double(std::numeric_limits<float>::max()))
        return d;
    return std::nullopt;
}

// True and false read as they are. Any integer encoding, including a quoted one, reads as true
// unless it is 0, so "1" gives true and "0" gives false.
std::optional<bool> jsonToBool(const TJsonElement& v) {
    if (v.type() == element_type::BOOL)
        return v.get_bool().value_unsafe();
    if (auto i = jsonToInteger(v))
        return *i != 0;
    return std::nullopt;
}

std::optional<TPointF> jsonToPoint(const TJsonElement& v) {
    simdjson::dom::array a;
    // A point is an array of exactly two numbers, x then y. Each may use any encoding jsonToFloat
    // accepts, and both are narrowed to float.
    if (v.get_array().get(a) || a.size() != 2)
        return std::nullopt;
    auto it = a.begin();
    const auto x = jsonToFloat(*it);
    ++it;
    const auto y = jsonToFloat(*it);
    if (!x || !y)
        return std::nullopt;
    return TPointF{float(*x), float(*y)};
}

std::optional<QUuid> jsonToGuid(const TJsonElement& v) {
    std::string_view s;
    if (v.get_string().get(s))
        return std::nullopt;
    const QUuid g = QUuid::fromString(QLatin1String(s.data(), qsizetype(s.size())));
    // QUuid::fromString gives a null id for text it cannot read, so a null result is refused
    // unless the text is the null id written out in braces.
    if (g.isNull() && s != "{00000000-0000-0000-0000-000000000000}")
        return std::nullopt;
    return g;
}

void throwCorruptFile(const QString& detail) {
    throw TPelmoraError(QStringLiteral("NotPELFile"),
                        QStringLiteral("Not a Pelmora file or the file is corrupted."), detail);
}

// Every member name a shape object may carry gets a slot.
struct TJsonShapeReader::Fields {
    // The key table is built once, on first use. Its string_view keys point at string literals, so
    // they stay valid for the life of the program. Each key's position in the list is its slot in
    // values and present.
    static const std::unordered_map<std::string_view, int>& slots() {
        static const std::unordered_map<std::string_view, int> m = [] {
            static const char* const keys[] = {
                "id",     "type",   "sp",      "ep",     "ct",     "w",        "h",        "color",
                "dash",   "opc",    "path",    "rt",     "st",     "inv",      "bz1",      "bz2",
                "thk",    "la",     "lb",      "iv",     "ih",     "sta",      "swa",      "pr",
                "tx",     "fs",     "ff",      "txst",   "txrd",   "guid",     "nm",       "gid",
                "dim",    "arst",   "ared",    "StcIn",  "StcOut", "PrevStId", "NextStId", "manid",
                "msecid", "mdrctr", "nummndl", "mdrrtt", "layer",  "plidx",    "ctlg",     "ctlgrt",
                "sbzos",  "thcl",   "asss"};
            std::unordered_map<std::string_view, int> r;
            int i = 0;
            for (const char* k : keys)
                r.emplace(k, i++);
            return r;
        }();
        return m;
    }
    // The element handles refer into the parsed document, so a reader is only usable while its
    // parser still holds that document.
    std::array<element, 64> values{};
    std::array<bool, 64> present{};
};

TJsonShapeReader::TJsonShapeReader(const simdjson::dom::object& jo) : m_fields(new Fields) {
    const auto& slots = Fields::slots();
    // Members with unknown names are skipped; when a name occurs twice, the first occurrence is
    // kept.
    for (const auto field : jo) {
        const auto it = slots.find(field.key);
        if (it != slots.end() && !m_fields->present[size_t(it->second)]) {
            m_fields->values[size_t(it->second)] = field.value;
            m_fields->present[size_t(it->second)] = true;
        }
    }
}

TJsonShapeReader::~TJsonShapeReader() {
    delete m_fields;
}

const TJsonElement* TJsonShapeReader::find(const char* key) const {
    const auto& slots = Fields::slots();
    const auto it = slots.find(key);
    // An unknown key and a known key absent from this object both give null.
    if (it == slots.end() || !m_fields->present[size_t(it->second)])
        return nullptr;
    return &m_fields->values[size_t(it->second)];
}

const TJsonElement& TJsonShapeReader::required(const char* key) const {
    const TJsonElement* e = find(key);
    if (!e)
        throwCorruptFile(
            QStringLiteral("(a shape lacks the member \"%1\")").arg(QLatin1String(key)));
    return *e;
}

void TJsonShapeReader::bad(const char* key) const {
    QString id;
    // The shape's id is added to the message when it reads as an integer; otherwise the message
    // names only the member. find is used rather than required, so a missing id cannot raise a
    // different error.
    if (const TJsonElement* e = find("id")) {
        if (auto i = jsonToInteger(*e))
            id = QString::number(*i);
    }
    throwCorruptFile(QStringLiteral("(shape %1: the value of \"%2\" cannot be read)")
                         .arg(id, QLatin1String(key)));
}

int TJsonShapeReader::requiredInt(const char* key) const {
    const auto v = jsonToInteger(required(key));
    // The value must also fit in int; a larger one counts as unreadable rather than being
    // truncated.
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
    const auto v = jsonToString(required(key));
    if (!v)
        bad(key);
    return *v;
}

QString TJsonShapeReader::requiredTypeWord(const char* key) const {
    static const QString words[] = {ShapeType::Line,    ShapeType::Bezier, ShapeType::Arc,
                                    ShapeType::Ellipse, ShapeType::Dot,    ShapeType::Hole,
                                    ShapeType::Text,    ShapeType::Other};
    std::string_view s;
    // Only an exact, case-sensitive match with one of the listed type words is accepted.
    if (required(key).get_string().get(s))
        bad(key);
    for (const QString& w : words) {
        if (w == QLatin1String(s.data(), qsizetype(s.size())))
            return w; // shares the one copy of the type word
    }
    bad(key);
}

TAlphaColor TJsonShapeReader::requiredColor(const char* key) const {
    const auto s = jsonToString(required(key));
    const auto c = s ? textToColor(*s) : std::nullopt;
    if (!c)
        bad(key);
    return *c;
}

TStrokeDash TJsonShapeReader::requiredDash(const char* key) const {
    const auto s = jsonToString(required(key));
    if (!s)
        bad(key);
    // Any string is passed on to textToDash; only a non-string value throws here.
    return textToDash(*s);
}

TPathData TJsonShapeReader::requiredPath(const char* key) const {
    std::string_view s;
    TPathData d;
    // A non-string value and path text that TPathData::parse rejects both end in bad.
    if (required(key).get_string().get(s) || !d.parse(s))
        bad(key);
    return d;
}

int TJsonShapeReader::optionalInt(const char* key, int def) const {
    const TJsonElement* e = find(key);
    if (!e)
        return def;
    // A member that is present but unreadable throws rather than falling back to def; only absence
    // gives def.
    const auto v = jsonToInteger(*e);
    if (!v || *v < std::numeric_limits<int>::min() || *v > std::numeric_limits<int>::max())
        bad(key);
    return int(*v);
}

float TJsonShapeReader::optionalFloat(const char* key, float def) const {
    const TJsonElement* e = find(key);
    if (!e)
        return def;
    const auto v = jsonToFloat(*e);
    if (!v)
        bad(key);
    return float(*v);
}

bool TJsonShapeReader::optionalBool(const char* key, bool def) const {
    const TJsonElement* e = find(key);
    if (!e)
        return def;
    const auto v = jsonToBool(*e);
    if (!v)
        bad(key);
    return *v;
}

TPointF TJsonShapeReader::optionalPoint(const char* key, TPointF def) const {
    const TJsonElement* e = find(key);
    if (!e)
        return def;
    const auto v = jsonToPoint(*e);
    if (!v)
        bad(key);
    return *v;
}

QString TJsonShapeReader::optionalString(const char* key, const QString& def) const {
    const TJsonElement* e = find(key);
    if (!e)
        return def;
    const auto v = jsonToString(*e);
    if (!v)
        bad(key);
    return *v;
}

TAlphaColor TJsonShapeReader::optionalColor(const char* key, TAlphaColor def) const {
    const TJsonElement* e = find(key);
    if (!e)
        return def;
    const auto s = jsonToString(*e);
    const auto c = s ? textToColor(*s) : std::nullopt;
    if (!c)
        bad(key);
    return *c;
}

std::optional<QUuid> TJsonShapeReader::optionalGuid(const char* key) const {
    const TJsonElement* e = find(key);
    if (!e)
        return std::nullopt;
    // Absence gives no value, since this getter takes no default.
    const auto g = jsonToGuid(*e);
    if (!g)
        bad(key);
    return g;
}
