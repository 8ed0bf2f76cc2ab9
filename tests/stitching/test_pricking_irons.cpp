/*
 * Unit tests for the pricking-iron value types and the free functions built on them. They cover
 * defaults and cloning, blade-type tables, the built-in list in two languages, the JSON forms,
 * lookup by blade type and pitch, parsing of typed blade counts, and the catalogue's selection and
 * group editing. The helpers write an iron or group through TJsonWriter so the exact output text
 * can be compared. LocaleGuard puts the default QLocale back after tests that change it.
 */
#include "base/JsonWriter.h"
#include "base/NumberText.h"
#include "model/ShapeRecord.h"
#include "stitching/PrickingIronCatalogue.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <gtest/gtest.h>

namespace {

// If the text is not a JSON object, QJsonDocument gives an empty object here.
QJsonObject obj(const char* json) {
    return QJsonDocument::fromJson(QByteArray(json)).object();
}

std::string fullForm(const TPrickingIron& iron) {
    TJsonWriter w;
    iron.toJsonObjectFull(w);
    return w.text();
}

std::string minimalForm(const TPrickingIron& iron) {
    TJsonWriter w;
    iron.toJsonObjectMinimal(w);
    return w.text();
}

std::string groupForm(const TPrickingIronGroup& g) {
    TJsonWriter w;
    g.toJsonObject(w);
    return w.text();
}

// Restores the default locale after a test that changes it.
struct LocaleGuard {
    // Default-constructed, so it holds the default locale that was in force when the guard was
    // made.
    QLocale saved;
    ~LocaleGuard() { QLocale::setDefault(saved); }
};

} // namespace

TEST(PrickingIron, NewObjectsHaveTheirDefaultValues) {
    const TPrickingIron iron;
    EXPECT_EQ(iron.FBladeType, "F");
    EXPECT_EQ(iron.FPitch, 4.0f);
    EXPECT_EQ(iron.FWidth, 1.0f);
    EXPECT_EQ(iron.FHeight, 2.0f);
    EXPECT_EQ(iron.FAngle, 45.0f);
    EXPECT_EQ(iron.FName, "Unknown");

    const TPrickingIronGroup g;
    // A new group can punch single holes, so its count list starts as {1}.
    EXPECT_EQ(g.FAvailableBlades, std::vector<int>{1});
    ASSERT_NE(g.FPrickingIron, nullptr);
    EXPECT_FALSE(g.FIsSystemGroup);
}

TEST(PrickingIron, CloneCopiesAllSixFieldsIntoANewObject) {
    TPrickingIron iron;
    iron.FBladeType = QStringLiteral("D");
    iron.FPitch = 3.85f;
    iron.FWidth = 0.7f;
    iron.FHeight = 2.4f;
    iron.FAngle = -12.5f;
    iron.FName = QStringLiteral("Mine");
    const TPrickingIronPtr c = iron.Clone();
    // The clone is a separate object, so editing it cannot change holes that share the original.
    ASSERT_NE(c.get(), &iron);
    EXPECT_EQ(c->FBladeType, iron.FBladeType);
    EXPECT_EQ(c->FPitch, iron.FPitch);
    EXPECT_EQ(c->FWidth, iron.FWidth);
    EXPECT_EQ(c->FHeight, iron.FHeight);
    EXPECT_EQ(c->FAngle, iron.FAngle);
    EXPECT_EQ(c->FName, iron.FName);
}

TEST(PrickingIron, DefaultHoleSizePerBladeType) {
    struct Case {
        const char* type;
        float w, h, a;
    } cases[] = {{"D", 0.8f, 2.2f, 32}, {"F", 0.25f, 2.0f, 45}, {"L", 0.3f, 2.0f, 0},
                 {"R", 1.2f, 1.2f, 0},  {"X", 1.0f, 1.0f, 0},   {"", 1.0f, 1.0f, 0}};
    // Unknown letters and the empty type get the fallback of width 1, height 1 and angle 0.
    for (const Case& c : cases) {
        const TIronSizeDefaults d = defaultHoleSize(QString::fromLatin1(c.type));
        EXPECT_EQ(d.width, c.w) << c.type;
        EXPECT_EQ(d.height, c.h) << c.type;
        EXPECT_EQ(d.angle, c.a) << c.type;
    }
}

TEST(PrickingIron, BladeTypeAndKindListIndex) {
    const struct {
        const char* type;
        int index;
    } cases[] = {{"D", 0},  {"F", 1},  {"L", 2}, {"R", 3},
                 {"d", -1}, {"X", -1}, {"", -1}, {"DF", -1}};
    // Only the single capital letters D, F, L and R map to 0 to 3. The lookup is case-sensitive,
    // and anything else gives -1.
    for (const auto& c : cases)
        EXPECT_EQ(bladeTypeToIndex(QString::fromLatin1(c.type)), c.index) << c.type;
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(bladeTypeToIndex(indexToBladeType(i)), i);
    // Indices outside 0 to 3 give an empty string.
    EXPECT_EQ(indexToBladeType(-1), QString());
    EXPECT_EQ(indexToBladeType(4), QString());
}

TEST(PrickingIronGroup, AddPrickingIronKeepsCountsUniqueAndSorted) {
    TPrickingIronGroup g;
    // The count list is kept sorted, and the second 10 is dropped as a duplicate.
    g.addPrickingIron(10);
    g.addPrickingIron(2);
    g.addPrickingIron(10);
    g.addPrickingIron(1);
    g.addPrickingIron(5);
    EXPECT_EQ(g.FAvailableBlades, (std::vector<int>{1, 2, 5, 10}));
}

TEST(BuiltInIrons, FullListHasTheTwentyIronsInOrder) {
    struct Row {
        const char* name;
        const char* type;
        float pitch;
        std::vector<int> blades;
        float width;
    };
    // These are the three blade-count sets shared by the rows. The inch pitches are 25.4/8 = 3.175
    // and 25.4 × 5/32 = 3.96875.
    const std::vector<int> A{1, 2, 5, 10}, B{1, 2, 5, 9}, C{1, 2, 4, 6};
    const Row rows[] = {
        {"Diamond 3mm", "D", 3.0f, A, 0.6f},        {"Diamond 3.38mm", "D", 3.38f, A, 0.6f},
        {"Diamond 3.85mm", "D", 3.85f, B, 0.8f},    {"Diamond 4mm", "D", 4.0f, C, 0.8f},
        {"Diamond 4.5mm", "D", 4.5f, C, 0.8f},      {"Diamond 5mm", "D", 5.0f, C, 0.8f},
        {"Diamond 1/8 inch", "D", 3.175f, C, 0.8f}, {"Diamond 5/32 inch", "D", 3.96875f, C, 0.8f},
        {"French 3mm", "F", 3.0f, A, 0.25f},        {"French 3.38mm", "F", 3.38f, A, 0.25f},
        {"French 3.85mm", "F", 3.85f, B, 0.25f},    {"French 4mm", "F", 4.0f, B, 0.25f},
        {"French 1/8 inch", "F", 3.175f, B, 0.25f}, {"French 5/32 inch", "F", 3.96875f, C, 0.25f},
        {"Flat 3mm", "L", 3.0f, A, 0.3f},           {"Flat 4mm", "L", 4.0f, B, 0.3f},
        {"Flat 5mm", "L", 5.0f, B, 0.3f},           {"Round 3mm", "R", 3.0f, A, 1.2f},
        {"Round 4mm", "R", 4.0f, C, 1.2f},          {"Round 5mm", "R", 5.0f, C, 1.2f},
    };
    TPrickingIronGroups groups;
    addBuiltInIrons(groups, false, QStringLiteral("en"));
    ASSERT_EQ(groups.size(), std::size(rows));
    for (size_t i = 0; i < std::size(rows); ++i) {
        const Row& r = rows[i];
        const TPrickingIronGroup& g = *groups[i];
        const TPrickingIron& iron = *g.FPrickingIron;
        SCOPED_TRACE(r.name);
        EXPECT_EQ(iron.FName, QString::fromLatin1(r.name));
        EXPECT_EQ(iron.FBladeType, QString::fromLatin1(r.type));
        EXPECT_EQ(iron.FPitch, r.pitch);
        EXPECT_EQ(g.FAvailableBlades, r.blades);
        EXPECT_EQ(iron.FWidth, r.width);
        // Width comes from each row, while height and angle always come from the blade type's
        // defaults.
        const TIronSizeDefaults d = defaultHoleSize(iron.FBladeType);
        EXPECT_EQ(iron.FHeight, d.height);
        EXPECT_EQ(iron.FAngle, d.angle);
        EXPECT_TRUE(g.FIsSystemGroup);
    }
}

TEST(BuiltInIrons, OnlyNewerAppendsTheSixAlwaysRows) {
    TPrickingIronGroups groups;
    groups.push_back(std::make_unique<TPrickingIronGroup>());
    // Passing true appends only the six newer rows after what is already there. The existing
    // Unknown group stays first.
    addBuiltInIrons(groups, true, QStringLiteral("en"));
    const char* expected[] = {"Unknown",          "Diamond 4.5mm",     "Diamond 5mm",
                              "Diamond 1/8 inch", "Diamond 5/32 inch", "French 1/8 inch",
                              "French 5/32 inch"};
    ASSERT_EQ(groups.size(), std::size(expected));
    for (size_t i = 0; i < groups.size(); ++i)
        EXPECT_EQ(groups[i]->FPrickingIron->FName, QString::fromLatin1(expected[i]));
}

TEST(BuiltInIrons, JapaneseNamesUseTheJapaneseKindWords) {
    TPrickingIronGroups groups;
    addBuiltInIrons(groups, false, QStringLiteral("ja"));
    ASSERT_EQ(groups.size(), 20u);
    // Index 1 is the diamond 3.38mm row and index 8 is French 3mm, both with the kind word
    // replaced.
    EXPECT_EQ(groups[1]->FPrickingIron->FName, QString::fromUtf8("菱目 3.38mm"));
    EXPECT_EQ(groups[8]->FPrickingIron->FName, QString::fromUtf8("ヨーロッパ目 3mm"));
    EXPECT_EQ(groups[16]->FPrickingIron->FName, QString::fromUtf8("平目 5mm"));
    EXPECT_EQ(groups[19]->FPrickingIron->FName, QString::fromUtf8("丸目 5mm"));
}

TEST(IronNames, LanguageSwitchConvertsKindWordsBothWays) {
    TPrickingIronGroups groups;
    addBuiltInIrons(groups, false, QStringLiteral("en"));
    std::vector<QString> before;
    for (const auto& g : groups)
        before.push_back(g->FPrickingIron->FName);
    // Only the kind word changes, and the result matches the list built directly in Japanese.
    convertIronNamesForLanguage(groups, QStringLiteral("ja"));
    EXPECT_EQ(groups[3]->FPrickingIron->FName, QString::fromUtf8("菱目 4mm"));
    TPrickingIronGroups ja;
    addBuiltInIrons(ja, false, QStringLiteral("ja"));
    for (size_t i = 0; i < groups.size(); ++i)
        EXPECT_EQ(groups[i]->FPrickingIron->FName, ja[i]->FPrickingIron->FName);
    // Converting to "de" gives back the English names held before the first conversion.
    convertIronNamesForLanguage(groups, QStringLiteral("de"));
    for (size_t i = 0; i < groups.size(); ++i)
        EXPECT_EQ(groups[i]->FPrickingIron->FName, before[i]);
}

TEST(IronJson, FullFormKeepsMemberOrderAndFloatText) {
    TPrickingIron iron;
    iron.FName = QStringLiteral("Diamond 3mm");
    iron.FBladeType = QStringLiteral("D");
    iron.FPitch = 3.0f;
    iron.FWidth = 0.5f;
    iron.FHeight = 2.0f;
    iron.FAngle = 32.0f;
    // All six members appear in a fixed order. Whole values are written as strings with ".0".
    EXPECT_EQ(fullForm(iron),
              R"({"nm":"Diamond 3mm","bt":"D","p":"3.0","w":"0.5","h":"2.0","a":"32.0"})");
}

TEST(IronJson, MinimalFormHasBladeTypeAndPitchWithSinglePrecisionDigits) {
    TPrickingIron iron;
    iron.FPitch = 3.38f;
    const std::string text = minimalForm(iron);
    // Only blade type and pitch are written. Here 3.38f is printed as its exact double value,
    // 3.380000114440918.
    EXPECT_EQ(text, R"({"bt":"F","p":"3.380000114440918"})");
    // The digits read back to the very same single-precision pitch.
    TPrickingIron back;
    back.loadJson(QJsonDocument::fromJson(QByteArray::fromStdString(text)).object());
    // Those digits read back to the very same float.
    EXPECT_EQ(back.FPitch, 3.38f);
}

TEST(IronJson, LoadAcceptsNumbersStringsAndDecimalCommaPitch) {
    struct Case {
        const char* json;
        float pitch, width, height, angle;
    } cases[] = {
        {R"({"p":"3.5","w":"0.8","h":"2.2","a":"32"})", 3.5f, 0.8f, 2.2f, 32.0f},
        {R"({"p":3.5,"w":0.8,"h":2.2,"a":-10})", 3.5f, 0.8f, 2.2f, -10.0f},
        {R"({"p":"3,5"})", 3.5f, 1.0f, 2.0f, 45.0f},
        // Unreadable values keep the current ones.
        {R"({"p":"abc","w":"1,5","h":true,"a":null})", 4.0f, 1.0f, 2.0f, 45.0f},
        {R"({})", 4.0f, 1.0f, 2.0f, 45.0f},
    };
    // Only the pitch accepts a decimal comma: width "1,5" is refused and keeps its default 1.0.
    for (const Case& c : cases) {
        TPrickingIron iron;
        iron.loadJson(obj(c.json));
        EXPECT_EQ(iron.FPitch, c.pitch) << c.json;
        EXPECT_EQ(iron.FWidth, c.width) << c.json;
        EXPECT_EQ(iron.FHeight, c.height) << c.json;
        EXPECT_EQ(iron.FAngle, c.angle) << c.json;
    }
    TPrickingIron named;
    named.loadJson(obj(R"({"nm":"Mine","bt":"R"})"));
    EXPECT_EQ(named.FName, "Mine");
    EXPECT_EQ(named.FBladeType, "R");
}

TEST(IronJson, GroupFormWritesBladesAsStringsAndSystemFlagAsBoolean) {
    TPrickingIronGroups groups;
    addBuiltInIrons(groups, false, QStringLiteral("en"));
    const std::string text = groupForm(*groups[0]);
    // Width 0.6f prints as its double value, 0.60000002384185791, while 3.0 and 32.0 stay short.
    // The counts are written as strings.
    EXPECT_EQ(text, R"({"iron":{"nm":"Diamond 3mm","bt":"D","p":"3.0","w":"0.60000002384185791",)"
                    R"("h":"2.2000000476837158","a":"32.0"},"blades":["1","2","5","10"],)"
                    R"("system_iron":true})");
}

TEST(IronJson, GroupLoadAppendsNewCountsWithoutSorting) {
    struct Case {
        const char* json;
        std::vector<int> blades;
        bool system;
    } cases[] = {
        {R"({"iron":{},"blades":["5","2"],"system_iron":true})", {1, 5, 2}, true},
        {R"({"iron":{},"blades":[10,"1",2,"10"]})", {1, 10, 2}, false},
        // Counts that cannot punch or are not whole numbers are dropped.
        {R"({"iron":{},"blades":["0","-3","x",2.5,"4"],"system_iron":false})", {1, 4}, false},
        {R"({"iron":{}})", {1}, false},
    };
    // Loading starts from {1} and appends new counts in file order, skipping duplicates. A missing
    // "system_iron" means false.
    for (const Case& c : cases) {
        TPrickingIronGroup g;
        g.loadJson(obj(c.json));
        EXPECT_EQ(g.FAvailableBlades, c.blades) << c.json;
        EXPECT_EQ(g.FIsSystemGroup, c.system) << c.json;
    }
}

TEST(FindIronGroup, ResolvesByTypeAndPitchThenTypeThenUnknown) {
    LocaleGuard guard;
    // The C locale makes the Unknown name use a decimal point.
    QLocale::setDefault(QLocale::c());
    TPrickingIronGroups groups;
    addBuiltInIrons(groups, false, QStringLiteral("en"));
    // Exact blade type and pitch.
    EXPECT_EQ(findIronGroup(groups, QStringLiteral("F"), 3.85f), groups[10]->FPrickingIron);
    // A shape with {"bt":"D","p":"3.5"}: no diamond of that pitch, so the first diamond.
    EXPECT_EQ(findIronGroup(groups, QStringLiteral("D"), 3.5f), groups[0]->FPrickingIron);
    // No iron of that type: a private iron that the catalogue does not get.
    TPrickingIronGroups noDiamonds;
    addBuiltInIrons(noDiamonds, false, QStringLiteral("en"));
    // The first eight rows are all the diamonds, which leaves 12 groups.
    noDiamonds.erase(noDiamonds.begin(), noDiamonds.begin() + 8);
    const TPrickingIronPtr unknown = findIronGroup(noDiamonds, QStringLiteral("D"), 3.5f);
    EXPECT_EQ(unknown->FName, "Unknown 3.5mm");
    EXPECT_EQ(unknown->FBladeType, "D");
    EXPECT_EQ(unknown->FPitch, 3.5f);
    // The Unknown iron is made for the caller only and is never added to the list.
    EXPECT_EQ(noDiamonds.size(), 12u);
    for (const auto& g : noDiamonds)
        EXPECT_NE(g->FPrickingIron, unknown);
}

TEST(FindIronGroup, UnknownIronNameFollowsTheLocale) {
    LocaleGuard guard;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    // German uses a decimal comma in the made-up name.
    EXPECT_EQ(makeUnknownIron(QStringLiteral("F"), 3.38f)->FName, "Unknown 3,38mm");
}

TEST(FindIronGroup, TemplateRuleNeedsAnExactMatch) {
    TPrickingIronGroups groups;
    addBuiltInIrons(groups, false, QStringLiteral("en"));
    // Group 18 is Round 4mm. This rule has no type-only fallback, so 4.5mm gives an Unknown iron.
    EXPECT_EQ(findExactIronOrUnknown(groups, QStringLiteral("R"), 4.0f), groups[18]->FPrickingIron);
    const TPrickingIronPtr other = findExactIronOrUnknown(groups, QStringLiteral("R"), 4.5f);
    EXPECT_TRUE(other->FName.startsWith(QStringLiteral("Unknown ")));
    EXPECT_EQ(other->FPitch, 4.5f);
}

TEST(BladeCounts, TypedTextGivesCountsOrAnError) {
    struct Case {
        const char* text;
        const char* errorKey; // "" = accepted
        std::vector<int> counts;
    } cases[] = {
        {"2 4 x", "bladeformaterror", {}},
        {"0 3", "bladeformaterror2", {}},
        {"6 2 6", "", {1, 6, 2}},
        {"", "", {1}},
        {"  3,4 ,, 5  ", "", {1, 3, 4, 5}},
        {"1 1", "", {1}},
        {"-2", "bladeformaterror2", {}},
        {"2.5", "bladeformaterror", {}},
        {"99999999999", "bladeformaterror", {}},
        {"10 2 5", "", {1, 10, 2, 5}},
    };
    // Form errors and counts below 1 have different keys. Spaces and commas both separate counts,
    // and an accepted result always starts with 1, keeps the typed order and drops duplicates.
    for (const Case& c : cases) {
        const TBladeCountsParse r = parseBladeCounts(QString::fromLatin1(c.text));
        EXPECT_EQ(r.errorKey, QString::fromLatin1(c.errorKey)) << c.text;
        EXPECT_EQ(r.ok(), r.errorKey.isEmpty());
        if (r.ok())
            EXPECT_EQ(r.counts, c.counts) << c.text;
        else
            EXPECT_FALSE(r.errorEnglish.isEmpty());
    }
    EXPECT_EQ(parseBladeCounts(QStringLiteral("x")).errorEnglish,
              "Error in number of blades. Please put numbers separated by space.");
    EXPECT_EQ(parseBladeCounts(QStringLiteral("0")).errorEnglish,
              "Please put 1 or larger number(s) in the numbers of blades field separated by "
              "space.");
    // Turns counts back into space-separated text.
    EXPECT_EQ(bladeCountsText({1, 6, 2}), "1 6 2");
}

TEST(Translation, EnglishTextWhenTheTableHasNothing) {
    const QString key = QStringLiteral("applychanges");
    const QString en = QStringLiteral("Do you want to apply changes before closing?");
    // The English text is used when there is no table, when the table returns the key itself, or
    // when it returns empty text.
    EXPECT_EQ(translatedText(nullptr, key, en), en);
    EXPECT_EQ(translatedText([](const QString& k) { return k; }, key, en), en);
    EXPECT_EQ(translatedText([](const QString&) { return QString(); }, key, en), en);
    EXPECT_EQ(translatedText([](const QString&) { return QStringLiteral("Anwenden?"); }, key, en),
              "Anwenden?");
}

TEST(Catalogue, DefaultSelectionIsTheFirstIronWithItsFirstCount) {
    TPrickingIronCatalogue cat;
    addBuiltInIrons(cat.FPrickingIronGroups, false, QStringLiteral("en"));
    // Picks group 0's iron and its first count, here 1. With no groups the selection stays null.
    cat.selectDefaultIron();
    EXPECT_EQ(cat.FSelectedPrickingIron, cat.group(0)->FPrickingIron);
    EXPECT_EQ(cat.FSelectedNumOfBlades, 1);

    TPrickingIronCatalogue empty;
    empty.selectDefaultIron();
    EXPECT_EQ(empty.FSelectedPrickingIron, nullptr);
}

TEST(Catalogue, DeletingOnlyTakesUserGroupsOutAndTheirIronsLiveOn) {
    TPrickingIronCatalogue cat;
    addBuiltInIrons(cat.FPrickingIronGroups, false, QStringLiteral("en"));
    // Built-in groups and out-of-range indices cannot be deleted, and the count is unchanged.
    EXPECT_FALSE(cat.deleteGroup(0));
    EXPECT_FALSE(cat.deleteGroup(-1));
    EXPECT_FALSE(cat.deleteGroup(99));
    EXPECT_EQ(cat.count(), 20);

    const int mine = cat.addNewGroup();
    EXPECT_EQ(mine, 20);
    EXPECT_FALSE(cat.group(mine)->FIsSystemGroup);
    cat.group(mine)->FPrickingIron->FName = QStringLiteral("Mine");
    cat.group(mine)->addPrickingIron(3);
    cat.selectIron(mine, 3);
    // A hole punched with the iron keeps it after the group is deleted.
    TPM_Path hole;
    // The hole shares the iron, so deleting the group does not destroy it.
    hole.FPrickingIron = cat.group(mine)->FPrickingIron;
    EXPECT_TRUE(cat.deleteGroup(mine));
    EXPECT_EQ(cat.count(), 20);
    ASSERT_NE(hole.FPrickingIron, nullptr);
    EXPECT_EQ(hole.FPrickingIron->FName, "Mine");
    // The selection no longer names a catalogue iron and falls back to the default.
    EXPECT_EQ(cat.indexOfIron(cat.FSelectedPrickingIron.get()), -1);
    cat.ensureSelectionValid();
    EXPECT_EQ(cat.FSelectedPrickingIron, cat.group(0)->FPrickingIron);
    EXPECT_EQ(cat.FSelectedNumOfBlades, 1);
}

TEST(Catalogue, SelectionKeepsAValidCountAndRepairsAStaleOne) {
    TPrickingIronCatalogue cat;
    addBuiltInIrons(cat.FPrickingIronGroups, false, QStringLiteral("en"));
    // Group 3, Diamond 4mm, has counts 1, 2, 4, 6, so 6 stays selected.
    cat.selectIron(3, 6);
    cat.ensureSelectionValid();
    EXPECT_EQ(cat.FSelectedPrickingIron, cat.group(3)->FPrickingIron);
    EXPECT_EQ(cat.FSelectedNumOfBlades, 6);
    cat.group(3)->FAvailableBlades = {1, 2};
    cat.ensureSelectionValid();
    // Once 6 is gone from the group, the selection falls back to its first count, 1.
    EXPECT_EQ(cat.FSelectedNumOfBlades, 1);
}

TEST(Catalogue, MovingStopsAtTheEnds) {
    TPrickingIronCatalogue cat;
    addBuiltInIrons(cat.FPrickingIronGroups, false, QStringLiteral("en"));
    const TPrickingIron* first = cat.group(0)->FPrickingIron.get();
    const TPrickingIron* last = cat.group(19)->FPrickingIron.get();
    // A move past either end returns false and leaves the order alone.
    EXPECT_FALSE(cat.moveGroup(0, -1));
    EXPECT_FALSE(cat.moveGroup(19, 1));
    EXPECT_TRUE(cat.moveGroup(0, 1));
    EXPECT_EQ(cat.indexOfIron(first), 1);
    EXPECT_TRUE(cat.moveGroup(19, -1));
    EXPECT_EQ(cat.indexOfIron(last), 18);
    EXPECT_EQ(cat.count(), 20);
}

TEST(Catalogue, ReplacingAnIronKeepsTheOldObjectAndMovesTheSelection) {
    TPrickingIronCatalogue cat;
    addBuiltInIrons(cat.FPrickingIronGroups, false, QStringLiteral("en"));
    cat.selectIron(3, 2);
    const TPrickingIronPtr old = cat.group(3)->FPrickingIron;
    const TPrickingIronPtr other = cat.group(4)->FPrickingIron;
    TPrickingIronPtr edited = old->Clone();
    edited->FPitch = 3.5f;
    // The old iron is returned, the group gets the new one, and the selection follows because it
    // pointed at the old one.
    EXPECT_EQ(cat.replaceIron(3, edited), old);
    EXPECT_EQ(cat.group(3)->FPrickingIron, edited);
    // This protects holes that share the old iron.
    EXPECT_EQ(old->FPitch, 4.0f); // holes that share it keep what they were punched with
    EXPECT_EQ(cat.FSelectedPrickingIron, edited);
    EXPECT_EQ(cat.FSelectedNumOfBlades, 2);

    // Another group's iron leaves the selection alone; bad input changes nothing.
    EXPECT_EQ(cat.replaceIron(4, other->Clone()), other);
    EXPECT_EQ(cat.FSelectedPrickingIron, edited);
    // An out-of-range index or a null iron returns null and changes nothing.
    EXPECT_EQ(cat.replaceIron(99, old), nullptr);
    EXPECT_EQ(cat.replaceIron(3, nullptr), nullptr);
    EXPECT_EQ(cat.group(3)->FPrickingIron, edited);
}

TEST(IronReplacements, LatestFollowsChainsOfEditsInOrder) {
    const auto a = std::make_shared<TPrickingIron>();
    const auto b = a->Clone();
    const auto c = b->Clone();
    const auto other = std::make_shared<TPrickingIron>();
    TIronReplacements r;
    EXPECT_TRUE(r.empty());
    EXPECT_EQ(r.latest(a), a);
    // Each add records old to new. A null target or an iron mapped to itself is ignored.
    r.add(a, b);
    r.add(other, nullptr); // not a replacement
    r.add(b, b);           // nor is this
    EXPECT_EQ(r.latest(a), b);
    r.add(b, c);
    // latest follows the chain a to b to c, while an unmapped or null iron returns itself.
    EXPECT_EQ(r.latest(a), c);
    EXPECT_EQ(r.latest(b), c);
    EXPECT_EQ(r.latest(c), c);
    EXPECT_EQ(r.latest(other), other);
    EXPECT_EQ(r.latest(nullptr), nullptr);
    r.clear();
    EXPECT_EQ(r.latest(a), a);
}
