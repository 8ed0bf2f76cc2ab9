/*
 * Reads and writes pricking irons as JSON and maps blade-type letters to their default hole sizes
 * and toolbox indices. It also makes placeholder "Unknown" irons for references that match no
 * catalogue iron, and keeps the ordered record of iron replacements. A file may hold numbers as
 * JSON numbers or as numeric strings, and a pitch may use a decimal comma, so loading accepts all
 * of these. TIronReplacements only records pairs of shared pointers and compares them by identity;
 * it never changes an iron.
 */
#include "model/PrickingIron.h"

#include "base/JsonWriter.h"
#include "base/NumberText.h"

#include <QJsonValue>
#include <QLocale>
#include <optional>

namespace {

// A number stored either as a JSON number or as a string holding one.
std::optional<double> readNumber(const QJsonValue& v) {
    // Any other JSON type, or a string that parseDecimal rejects, gives no value, so the caller
    // keeps its field.
    if (v.isDouble())
        return v.toDouble();
    if (v.isString())
        return parseDecimal(v.toString());
    return std::nullopt;
}

} // namespace

void TPrickingIron::toJsonObjectFull(TJsonWriter& w) const {
    w.beginObject();
    w.member("nm", FName);
    w.member("bt", FBladeType);
    w.memberFloat("p", FPitch);
    w.memberFloat("w", FWidth);
    w.memberFloat("h", FHeight);
    w.memberFloat("a", FAngle);
    w.endObject();
}

void TPrickingIron::toJsonObjectMinimal(TJsonWriter& w) const {
    w.beginObject();
    w.member("bt", FBladeType);
    w.memberFloat("p", FPitch);
    w.endObject();
}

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
    const QJsonValue p = jo.value(QStringLiteral("p"));
    // The pitch is first read like the other numbers. Only a string that fails that reading is
    // tried again with commas turned into points, so "3,5" becomes "3.5" and gives 3.5.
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

TIronSizeDefaults defaultHoleSize(const QString& bladeType) {
    if (bladeType == QLatin1String("D"))
        return {0.8f, 2.2f, 32.0f};
    if (bladeType == QLatin1String("F"))
        return {0.25f, 2.0f, 45.0f};
    if (bladeType == QLatin1String("L"))
        return {0.3f, 2.0f, 0.0f};
    if (bladeType == QLatin1String("R"))
        return {1.2f, 1.2f, 0.0f};
    // Any other letter, including the empty text, falls back to a 1 x 1 hole with no slant.
    return {1.0f, 1.0f, 0.0f};
}

namespace {
const char* const kBladeLetters[] = {"D", "F", "L", "R"};
}

int bladeTypeToIndex(const QString& bladeType) {
    // The position in kBladeLetters is the index, so "L" gives 2. The match is exact and
    // case-sensitive, so "l" gives -1.
    for (int i = 0; i < 4; ++i) {
        if (bladeType == QLatin1String(kBladeLetters[i]))
            return i;
    }
    return -1;
}

QString indexToBladeType(int index) {
    if (index < 0 || index > 3)
        return {};
    return QString::fromLatin1(kBladeLetters[index]);
}

TPrickingIronPtr makeUnknownIron(const QString& bladeType, float pitch) {
    auto iron = std::make_shared<TPrickingIron>();
    iron->FBladeType = bladeType;
    iron->FPitch = pitch;
    // The pitch goes through the default QLocale with up to 7 significant digits, so a pitch of 4
    // gives "Unknown 4mm". The other fields keep the TPrickingIron defaults.
    iron->FName = QStringLiteral("Unknown ") + QLocale().toString(double(pitch), 'g', 7) +
                  QStringLiteral("mm");
    return iron;
}

void TIronReplacements::add(TPrickingIronPtr from, TPrickingIronPtr to) {
    // Null pointers and a pair of one iron with itself are not recorded, so no pair maps an iron
    // onto itself.
    if (from && to && from != to)
        m_pairs.emplace_back(std::move(from), std::move(to));
}

TPrickingIronPtr TIronReplacements::latest(const TPrickingIronPtr& iron) const {
    TPrickingIronPtr cur = iron;
    // Each pair is followed at most once, in edit order, so a chain ends.
    for (const auto& [from, to] : m_pairs) {
        // The pairs are followed in the order they were added, so a chain is followed only as far
        // as its links come in that order. With pairs (A, B) then (B, C), A gives C. With (B, C)
        // added before (A, B), A gives only B.
        if (cur && from == cur)
            cur = to;
    }
    return cur;
}
