#pragma once

// The catalogue of pricking irons: groups of one iron with the blade counts
// owned, the built-in set, the irons file and the toolbox's selection.

#include "base/MultiLang.h"
#include "model/PrickingIron.h"

#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class TJsonWriter;

class TPrickingIronGroup {
public:
    TPrickingIronGroup();
    std::vector<int> FAvailableBlades{1};
    TPrickingIronPtr FPrickingIron; // created with the group; holes may share it beyond
    bool FIsSystemGroup = false;

    // Adds n when not present, then sorts ascending.
    void addPrickingIron(int n);
    // {"iron": full form, "blades": ["1","2",...], "system_iron": bool}.
    void toJsonObject(TJsonWriter& w) const;
    // Adds each blade count not yet present, in file order and without
    // sorting; a missing "system_iron" leaves the flag false.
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
// A resolver for loading documents over these groups (findIronGroup, or
// findExactIronOrUnknown when exactOnly). The groups must outlive it.
TIronResolver ironResolverFor(const TPrickingIronGroups& groups);
// Iron names follow the interface language: the Japanese kind words become
// the English ones for any other language and the reverse for "ja" (first
// occurrence each), then double blanks become one.
void convertIronNamesForLanguage(TPrickingIronGroups& groups, const QString& langId);

// The blade counts typed in the toolbox: pieces separated by blanks and
// commas. On success the list starts with 1, followed by every typed count not
// yet present in typed order ("6 2 6" gives 1, 6, 2).
struct TBladeCountsParse {
    std::vector<int> counts;
    QString errorKey;     // empty on success
    QString errorEnglish; // the message's English text
    bool ok() const { return errorKey.isEmpty(); }
};
TBladeCountsParse parseBladeCounts(const QString& text);
// The counts joined by single blanks, as the toolbox shows them.
QString bladeCountsText(const std::vector<int>& counts);

// A user-visible outcome of reading or writing the irons file: a translation
// key, its English text and a detail (a file name) shown after it.
struct TIronsFileMessage {
    QString key;
    QString english;
    QString detail;
    bool isEmpty() const { return key.isEmpty(); }
    QString text(const TTranslateFn& tr) const;
};

// The catalogue of one running program: the groups in display order, the iron
// the stitching tool uses and the blade count picked for it, and the irons file
// in the application-data folder.
class TPrickingIronCatalogue {
public:
    static inline const QString kFileName = QStringLiteral("prickingirons.pelp");
    static inline const QString kFileType = QStringLiteral("Pelmora_PrickingIronGroups");
    static inline const QString kFileVersion = QStringLiteral("3.0.0");

    TPrickingIronGroups FPrickingIronGroups;
    TPrickingIronPtr FSelectedPrickingIron; // shared with the group that holds it
    int FSelectedNumOfBlades = 1;

    // --- start-up
    // Reads the irons file of the folder (kept for writing back) and, when that
    // gave no irons, adds the full built-in list. A file that exists but cannot
    // be read is renamed to "prickingirons.pelp.bad-<date-time>" so that writing
    // the catalogue back never replaces the user's irons; the returned message
    // tells the user where it went. When even renaming fails, writing back is
    // refused for the rest of the run.
    TIronsFileMessage loadAtStartUp(const QString& folder, const QString& langId);
    // The once-only addition of the newer built-in irons to a catalogue that
    // came from the file. Takes the options flag and returns its new value (true).
    bool addNewerIronsOnce(bool newPrickingIronsAdded, const QString& langId);
    bool builtInsAddedAtStartUp() const { return m_fullListAdded; }

    // --- the irons file
    QString filePath() const;
    // Writes the whole catalogue through a temporary file and a rename; an
    // empty message on success.
    TIronsFileMessage save() const;
    // The file's content: meta object and every group in catalogue order.
    QByteArray toFileBytes() const;
    // The groups a file holds; none (and the reason in why) when the bytes are
    // not an irons file.
    static std::optional<TPrickingIronGroups> parseFileBytes(const QByteArray& bytes,
                                                             QString* why = nullptr);

    // --- selection
    // The first group's iron with its first blade count, as a click on the
    // first node of the irons tree chooses it.
    void selectDefaultIron();
    void selectIron(int groupIndex, int blades);
    // Keeps the selection when its iron is still in the catalogue, otherwise
    // falls back to the default.
    void ensureSelectionValid();
    int indexOfIron(const TPrickingIron* iron) const;
    int count() const { return int(FPrickingIronGroups.size()); }
    TPrickingIronGroup* group(int i) const;

    // --- edits of the toolbox
    // A non-system group with a new iron and blade count 1, appended; its index.
    int addNewGroup();
    // Removes a non-system group from the list (holes keep its iron alive);
    // false for a system group or a bad index.
    bool deleteGroup(int index);
    // Moves a group one place up (delta -1) or down (+1); false at the ends.
    bool moveGroup(int index, int delta);
    // Gives a group a new iron object (the selection follows it) and returns
    // the old one, which holes may still share and which keeps its values;
    // none for a bad index or a missing iron.
    TPrickingIronPtr replaceIron(int index, TPrickingIronPtr iron);

private:
    QString m_folder;
    bool m_fullListAdded = false;
    bool m_saveBlocked = false;
};
