#pragma once

// A pricking iron: the punch whose prongs make the stitching holes. Holes
// share their iron through a shared pointer, so an iron outlives its
// catalogue entry for as long as any hole refers to it. The catalogue of the
// running program lives with the stitching code; a loaded document reaches
// it only through an iron resolver.

#include <QJsonObject>
#include <QString>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

class TJsonWriter;

class TPrickingIron {
public:
    QString FBladeType = QStringLiteral("F"); // "D" diamond, "F" French, "L" flat, "R" round
    float FPitch = 4.0f;                      // mm between neighbouring prongs
    float FWidth = 1.0f;                      // mm across the stitch line; diameter of round holes
    float FHeight = 2.0f;                     // mm along the blade
    float FAngle = 45.0f;                     // degrees of slant against the stitch line
    QString FName = QStringLiteral("Unknown");

    // A new iron with all six fields copied.
    std::shared_ptr<TPrickingIron> Clone() const { return std::make_shared<TPrickingIron>(*this); }

    // {"nm","bt","p","w","h","a"} in this order: the form kept in the irons file.
    void toJsonObjectFull(TJsonWriter& w) const;
    // {"bt","p"}: the form stored with every shape that refers to an iron.
    void toJsonObjectMinimal(TJsonWriter& w) const;
    // Reads "nm", "bt", "w", "h", "a" and "p"; numbers as JSON numbers or as
    // strings holding one, a pitch also with a decimal comma. Members that are
    // missing or do not read keep their current value.
    void loadJson(const QJsonObject& jo);
};

using TPrickingIronPtr = std::shared_ptr<TPrickingIron>;

// Irons replaced by edited copies, in the order the edits were made. An iron
// that holes may share is never changed in place: every hole, and every undo
// snapshot of a hole, keeps the iron it was punched with, and an edit reaches
// the holes only when an edit scope points them at the new iron. Undo then
// brings back the old outlines together with the old iron.
class TIronReplacements {
public:
    void add(TPrickingIronPtr from, TPrickingIronPtr to);
    // The newest iron that replaced iron, following chains of edits; iron
    // itself when it was not replaced.
    TPrickingIronPtr latest(const TPrickingIronPtr& iron) const;
    bool empty() const { return m_pairs.empty(); }
    void clear() { m_pairs.clear(); }

private:
    std::vector<std::pair<TPrickingIronPtr, TPrickingIronPtr>> m_pairs;
};

struct TIronSizeDefaults {
    float width;
    float height;
    float angle;
};
// Default hole size per blade type letter.
TIronSizeDefaults defaultHoleSize(const QString& bladeType);
// Blade type letter to the index of the toolbox's kind list (-1 for none) and back
// (the empty text for an index outside 0 to 3).
int bladeTypeToIndex(const QString& bladeType);
QString indexToBladeType(int index);

// A new iron (new-object sizes) of that blade type and pitch named "Unknown <pitch>mm",
// the pitch as the user's locale prints numbers.
TPrickingIronPtr makeUnknownIron(const QString& bladeType, float pitch);

// Finds the iron a loaded shape refers to by blade type and pitch. exactOnly
// asks for the template rule (exact blade type and pitch, else a new unknown
// iron); otherwise a same-type iron of another pitch may stand in. Without a
// resolver every loaded iron is a new unknown one.
using TIronResolver =
    std::function<TPrickingIronPtr(const QString& bladeType, float pitch, bool exactOnly)>;
