/*
 * Reads and writes pricking irons and their groups as JSON, supplies default hole sizes and the
 * mapping between blade letters and kind indices, builds the built-in catalogue, and resolves a
 * blade type and pitch to a catalogue iron or a new unknown one. Numbers are written as strings
 * through floatText and read back from either JSON numbers or strings, so both forms load. A group
 * stores its iron in the full form plus its blade counts as strings. Resolution compares pitches
 * with exact float equality, so only a pitch equal to the stored float counts as the same pitch.
 */
#include "stitching/UPrickingIrons.h"

#include "geometry/UNumberText.h"

#include <QJsonArray>
#include <QLocale>
#include <algorithm>

namespace {

QString floatText(float v) {
    return QString::fromStdString(formatFloat17(v));
}

// A number stored either as a JSON number or as a string holding one.
std::optional<double> readNumber(const QJsonValue& v) {
    if (v.isDouble())
        return v.toDouble();
    if (v.isString())
        return parseDecimal(v.toString());
    return std::nullopt;
}

} // namespace

QJsonObject TPrickingIron::toJsonObjectFull() const {
    QJsonObject o;
    o.insert(QStringLiteral("nm"), FName);
    o.insert(QStringLiteral("bt"), FBladeType);
    o.insert(QStringLiteral("p"), floatText(FPitch));
    o.insert(QStringLiteral("w"), floatText(FWidth));
    o.insert(QStringLiteral("h"), floatText(FHeight));
    o.insert(QStringLiteral("a"), floatText(FAngle));
    return o;
}

QJsonObject TPrickingIron::toJsonObjectMinimal() const {
    QJsonObject o;
    o.insert(QStringLiteral("bt"), FBladeType);
    o.insert(QStringLiteral("p"), floatText(FPitch));
    return o;
}

// Keys that are absent leave their fields unchanged, so loading the minimal form ("bt" and "p")
// keeps the iron's name and hole sizes.
void TPrickingIron::loadJson(const QJsonObject& jo) {
    if (jo.contains(QStringLiteral("nm")))
        FName = jo.value(QStringLiteral("nm")).toString();
    if (jo.contains(QStringLiteral("bt")))
        FBladeType = jo.value(QStringLiteral("bt")).toString();
    if (auto v = readNumber(jo.value(QStringLiteral("w"))))
        FWidth = float(*v);
    if (auto v = readNumber(jo.value(QStringLiteral("h"))))
        FHeight = float(*v);
    if (auto v = readNumber(jo.value(QStringLiteral("a"))))
        FAngle = float(*v);
    // Only the pitch gets a second try: a string that does not read as it stands has its commas
    // turned into points, so "3,85" is read as "3.85".
    const QJsonValue p = jo.value(QStringLiteral("p"));
    if (auto v = readNumber(p)) {
        FPitch = float(*v);
    } else if (p.isString()) {
        // Irons written under a locale with decimal commas.
        QString t = p.toString();
        t.replace(QLatin1Char(','), QLatin1Char('.'));
        if (auto w = parseDecimal(t))
            FPitch = float(*w);
    }
}

// Blade letters are compared case-sensitively; any other letter, including "d" or an empty type,
// gets a 1 by 1 hole with no slant.
TIronSizeDefaults defaultHoleSize(const QString& bladeType) {
    if (bladeType == QLatin1String("D"))
        return {0.8f, 2.2f, 32.0f};
    if (bladeType == QLatin1String("F"))
        return {0.25f, 2.0f, 45.0f};
    if (bladeType == QLatin1String("L"))
        return {0.3f, 2.0f, 0.0f};
    if (bladeType == QLatin1String("R"))
        return {1.2f, 1.2f, 0.0f};
    return {1.0f, 1.0f, 0.0f};
}

// The order D, F, L, R matches indexToBladeType, the kind column of the built-in rows and the kind
// list of the toolbox combo box.
int bladeTypeToIndex(const QString& bladeType) {
    static const QString letters[] = {QStringLiteral("D"), QStringLiteral("F"), QStringLiteral("L"),
                                      QStringLiteral("R")};
    for (int i = 0; i < 4; ++i) {
        if (bladeType == letters[i])
            return i;
    }
    return -1;
}

QString indexToBladeType(int index) {
    static const char* const letters[] = {"D", "F", "L", "R"};
    if (index < 0 || index > 3)
        return {};
    return QString::fromLatin1(letters[index]);
}

TPrickingIronGroup::TPrickingIronGroup() : FPrickingIron(std::make_shared<TPrickingIron>()) {}

// Sorting after each add keeps the list ascending: adding 5 to {1, 10} gives {1, 5, 10}, and
// adding 5 again changes nothing.
void TPrickingIronGroup::addPrickingIron(int n) {
    if (std::find(FAvailableBlades.begin(), FAvailableBlades.end(), n) == FAvailableBlades.end())
        FAvailableBlades.push_back(n);
    std::sort(FAvailableBlades.begin(), FAvailableBlades.end());
}

QJsonObject TPrickingIronGroup::toJsonObject() const {
    QJsonObject o;
    o.insert(QStringLiteral("iron"), FPrickingIron->toJsonObjectFull());
    QJsonArray blades;
    for (int b : FAvailableBlades)
        blades.append(QString::number(b));
    o.insert(QStringLiteral("blades"), blades);
    o.insert(QStringLiteral("system_iron"), FIsSystemGroup);
    return o;
}

// The iron is loaded into the group's existing iron object, so every holder of that pointer sees
// the loaded values. Counts are added to the list the group already holds (a new group holds {1}),
// so loading ["1", "2"] gives {1, 2}. A number is truncated toward zero (2.7 becomes 2), a string
// goes through parseInteger, and only values from 1 to 999 that are not yet present are appended,
// without sorting.
void TPrickingIronGroup::loadJson(const QJsonObject& jo) {
    FPrickingIron->loadJson(jo.value(QStringLiteral("iron")).toObject());
    for (const QJsonValue& v : jo.value(QStringLiteral("blades")).toArray()) {
        std::optional<long long> n;
        if (v.isDouble())
            n = (long long)v.toDouble();
        else if (v.isString())
            n = parseInteger(v.toString());
        if (n && *n > 0 && *n < 1000 &&
            std::find(FAvailableBlades.begin(), FAvailableBlades.end(), int(*n)) ==
                FAvailableBlades.end())
            FAvailableBlades.push_back(int(*n));
    }
    FIsSystemGroup = jo.value(QStringLiteral("system_iron")).toBool(false);
}

// Each row becomes one system group. Traced: {0, 0, 3.0, 'A', 0.6, false} gives blade type "D",
// pitch 3, width 0.6 from the override, height 2.2 and angle 32 from the defaults, the name
// "Diamond 3mm" and blade counts 1, 2, 5, 10. With onlyNewer, only rows whose last field is true
// are added.
void addBuiltInIrons(TPrickingIronGroups& groups, bool onlyNewer, const QString& langId) {
    struct Row {
        int kind; // 0 diamond, 1 French, 2 flat, 3 round
        int size; // index into the size texts
        float pitch;
        char blades; // 'A', 'B' or 'C'
        float widthOverride;
        bool always;
    };
    static const Row rows[] = {
        {0, 0, 3.0f, 'A', 0.6f, false}, {0, 1, 3.38f, 'A', 0.6f, false},
        {0, 2, 3.85f, 'B', 0, false},   {0, 3, 4.0f, 'C', 0, false},
        {0, 4, 4.5f, 'C', 0, true},     {0, 5, 5.0f, 'C', 0, true},
        {0, 6, 3.175f, 'C', 0, true},   {0, 7, 3.96875f, 'C', 0, true},
        {1, 0, 3.0f, 'A', 0, false},    {1, 1, 3.38f, 'A', 0, false},
        {1, 2, 3.85f, 'B', 0, false},   {1, 3, 4.0f, 'B', 0, false},
        {1, 6, 3.175f, 'B', 0, true},   {1, 7, 3.96875f, 'C', 0, true},
        {2, 0, 3.0f, 'A', 0, false},    {2, 3, 4.0f, 'B', 0, false},
        {2, 5, 5.0f, 'B', 0, false},    {3, 0, 3.0f, 'A', 0, false},
        {3, 3, 4.0f, 'C', 0, false},    {3, 5, 5.0f, 'C', 0, false},
    };
    static const char* const sizes[] = {" 3mm",   " 3.38mm", " 3.85mm",   " 4mm",
                                        " 4.5mm", " 5mm",    " 1/8 inch", " 5/32 inch"};
    static const char* const letters[] = {"D", "F", "L", "R"};
    const bool ja = langId == QLatin1String("ja");
    const QString kindsEn[] = {QStringLiteral("Diamond"), QStringLiteral("French"),
                               QStringLiteral("Flat"), QStringLiteral("Round")};
    const QString kindsJa[] = {QString::fromUtf8("菱目"), QString::fromUtf8("ヨーロッパ目"),
                               QString::fromUtf8("平目"), QString::fromUtf8("丸目")};
    // The blade counts each row's letter stands for, added through addPrickingIron so that they
    // end up sorted.
    const std::vector<int> setA{1, 2, 5, 10}, setB{1, 2, 5, 9}, setC{1, 2, 4, 6};
    for (const Row& r : rows) {
        if (onlyNewer && !r.always)
            continue;
        auto g = std::make_unique<TPrickingIronGroup>();
        g->FIsSystemGroup = true;
        TPrickingIron& iron = *g->FPrickingIron;
        iron.FBladeType = QString::fromLatin1(letters[r.kind]);
        iron.FPitch = r.pitch;
        const TIronSizeDefaults d = defaultHoleSize(iron.FBladeType);
        // A width override of 0 means the blade type's default width is used.
        iron.FWidth = r.widthOverride > 0 ? r.widthOverride : d.width;
        iron.FHeight = d.height;
        iron.FAngle = d.angle;
        // Kind word plus size text: kind 1 with size 6 gives "French 1/8 inch", and under "ja" the
        // Japanese word for French followed by the same size text.
        iron.FName = (ja ? kindsJa[r.kind] : kindsEn[r.kind]) + QString::fromLatin1(sizes[r.size]);
        const std::vector<int>& set = r.blades == 'A' ? setA : r.blades == 'B' ? setB : setC;
        for (int n : set)
            g->addPrickingIron(n);
        groups.push_back(std::move(g));
    }
}

// The name uses the user's locale with up to 7 significant digits, so a float pitch of 3.85 prints
// as "3.85", or "3,85" under a decimal-comma locale, rather than as its full double expansion.
TPrickingIronPtr makeUnknownIron(const QString& bladeType, float pitch) {
    auto iron = std::make_shared<TPrickingIron>();
    iron->FBladeType = bladeType;
    iron->FPitch = pitch;
    iron->FName = QStringLiteral("Unknown ") + QLocale().toString(double(pitch), 'g', 7) +
                  QStringLiteral("mm");
    return iron;
}

// Both passes take the first match in catalogue order: with French irons at pitch 3 and 4, a
// request for French at 3.5 returns the pitch 3 iron.
TPrickingIronPtr findIronGroup(const TPrickingIronGroups& groups, const QString& bladeType,
                               float pitch) {
    for (const auto& g : groups) {
        if (g->FPrickingIron->FBladeType == bladeType && g->FPrickingIron->FPitch == pitch)
            return g->FPrickingIron;
    }
    for (const auto& g : groups) {
        if (g->FPrickingIron->FBladeType == bladeType)
            return g->FPrickingIron;
    }
    return makeUnknownIron(bladeType, pitch);
}

TPrickingIronPtr findExactIronOrUnknown(const TPrickingIronGroups& groups, const QString& bladeType,
                                        float pitch) {
    for (const auto& g : groups) {
        if (g->FPrickingIron->FBladeType == bladeType && g->FPrickingIron->FPitch == pitch)
            return g->FPrickingIron;
    }
    return makeUnknownIron(bladeType, pitch);
}
