#pragma once

// Pricking irons: the punches whose prongs make the stitching holes, and the
// catalogue of them. Holes share their iron through a shared pointer, so an
// iron outlives its catalogue entry for as long as any hole refers to it.

#include <QJsonObject>
#include <QString>
#include <memory>
#include <vector>

class TPrickingIron {
public:
    QString FBladeType = QStringLiteral("F"); // "D" diamond, "F" French, "L" flat, "R" round
    float FPitch = 4.0f;                      // mm between neighbouring prongs
    float FWidth = 1.0f;                      // mm across the stitch line; diameter of round holes
    float FHeight = 2.0f;                     // mm along the blade
    float FAngle = 45.0f;                     // degrees of slant against the stitch line
    QString FName = QStringLiteral("Unknown");

    std::shared_ptr<TPrickingIron> clone() const { return std::make_shared<TPrickingIron>(*this); }

    // "nm", "bt", "p", "w", "h", "a": the form kept in the irons file.
    QJsonObject toJsonObjectFull() const;
    // "bt" and "p": the form stored with every shape that refers to an iron.
    QJsonObject toJsonObjectMinimal() const;
    void loadJson(const QJsonObject& jo);
};

using TPrickingIronPtr = std::shared_ptr<TPrickingIron>;

struct TIronSizeDefaults {
    float width;
    float height;
    float angle;
};
// Default hole size per blade type letter.
TIronSizeDefaults defaultHoleSize(const QString& bladeType);
// Blade type letter to the index of the toolbox's kind list (-1 for none) and back.
int bladeTypeToIndex(const QString& bladeType);
QString indexToBladeType(int index);

class TPrickingIronGroup {
public:
    TPrickingIronGroup();
    std::vector<int> FAvailableBlades{1};
    TPrickingIronPtr FPrickingIron;
    bool FIsSystemGroup = false;

    // Adds n when not present, then sorts ascending.
    void addPrickingIron(int n);
    QJsonObject toJsonObject() const;
    void loadJson(const QJsonObject& jo);
};

using TPrickingIronGroups = std::vector<std::unique_ptr<TPrickingIronGroup>>;

// Appends the built-in irons; with onlyNewer just the rows added in later versions.
// Names use the Japanese kind words when langId is "ja".
void addBuiltInIrons(TPrickingIronGroups& groups, bool onlyNewer, const QString& langId);

// The iron a loaded shape refers to: same blade type and exact pitch, else same
// blade type, else a new iron named "Unknown <pitch>mm" that is not added to
// the catalogue.
TPrickingIronPtr findIronGroup(const TPrickingIronGroups& groups, const QString& bladeType,
                               float pitch);
// As the template reader resolves: exact blade type and pitch, else a new unknown iron.
TPrickingIronPtr findExactIronOrUnknown(const TPrickingIronGroups& groups, const QString& bladeType,
                                        float pitch);
// A new iron (new-object sizes) of that blade type and pitch named "Unknown <pitch>mm",
// the pitch as the user's locale prints numbers.
TPrickingIronPtr makeUnknownIron(const QString& bladeType, float pitch);
