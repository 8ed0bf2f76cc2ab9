/*
 * Keeps the catalogue of pricking-iron groups, each an iron plus the blade counts it comes in. It
 * reads and writes the catalogue as a JSON file in a folder, seeds it with a built-in list, and
 * looks up irons by blade type and pitch. loadAtStartUp must run first: it sets the folder that
 * filePath and save use. It also sets m_fullListAdded and m_saveBlocked, which decide whether
 * addNewerIronsOnce adds anything and whether save may write. The catalogue owns its groups
 * through unique pointers, while their irons are shared pointers, so holes and the selection can
 * keep an iron that replaceIron swapped out. The selection is tracked by iron identity, not by
 * index.
 */
#include "stitching/PrickingIronCatalogue.h"

#include "base/Error.h"
#include "base/JsonWriter.h"
#include "base/NumberText.h"
#include "model/ProjectFile.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QLocale>
#include <QRegularExpression>
#include <algorithm>
#include <climits>
#include <cmath>
#include <utility>

namespace {

// A whole blade count from a JSON number or string; none for anything else.
std::optional<int> readCount(const QJsonValue& v) {
    // A whole-valued double such as 4.0 gives 4. A value such as 2.5 gives none, as does NaN (it
    // fails the floor comparison) and anything outside the int range.
    if (v.isDouble()) {
        const double d = v.toDouble();
        if (d != std::floor(d) || d < INT_MIN || d > INT_MAX)
            return std::nullopt;
        return int(d);
    }
    // Strings are accepted because toJsonObject writes blade counts as strings; " 6 " reads as 6
    // after trimming.
    if (v.isString()) {
        const auto n = parseInteger(v.toString().trimmed());
        if (n && *n >= INT_MIN && *n <= INT_MAX)
            return int(*n);
    }
    return std::nullopt;
}

// An irons file is a few kilobytes; anything far larger is not one.
constexpr qint64 kMaxIronsFileSize = 16 * 1024 * 1024;

} // namespace

// ---------------------------------------------------------------------------
// Groups

TPrickingIronGroup::TPrickingIronGroup() : FPrickingIron(std::make_shared<TPrickingIron>()) {}

// Keeps the list free of duplicates and in ascending order: adding 5 to {1, 2, 10} gives {1, 2, 5,
// 10}, and adding 2 again changes nothing.
void TPrickingIronGroup::addPrickingIron(int n) {
    if (std::find(FAvailableBlades.begin(), FAvailableBlades.end(), n) == FAvailableBlades.end())
        FAvailableBlades.push_back(n);
    std::sort(FAvailableBlades.begin(), FAvailableBlades.end());
}

void TPrickingIronGroup::toJsonObject(TJsonWriter& w) const {
    w.beginObject();
    w.key("iron");
    FPrickingIron->toJsonObjectFull(w);
    w.key("blades");
    w.beginArray();
    // Counts are written as JSON strings, which readCount accepts back on load.
    for (int b : FAvailableBlades)
        w.string(std::to_string(b));
    w.endArray();
    w.key("system_iron");
    w.boolean(FIsSystemGroup);
    w.endObject();
}

// Fills the iron object in place and appends to the blade counts already present without sorting,
// so a fresh group keeps the file's order. A missing system_iron key reads as a user group.
void TPrickingIronGroup::loadJson(const QJsonObject& jo) {
    FPrickingIron->loadJson(jo.value(QStringLiteral("iron")).toObject());
    for (const QJsonValue& v : jo.value(QStringLiteral("blades")).toArray()) {
        // A count of no prongs cannot punch anything; such entries are dropped.
        const std::optional<int> n = readCount(v);
        if (n && *n > 0 &&
            std::find(FAvailableBlades.begin(), FAvailableBlades.end(), *n) ==
                FAvailableBlades.end())
            FAvailableBlades.push_back(*n);
    }
    FIsSystemGroup = jo.value(QStringLiteral("system_iron")).toBool(false);
}

// ---------------------------------------------------------------------------
// Built-in list and lookups

namespace {
const char* const kKindWordsJa[] = {"菱目", "ヨーロッパ目", "平目", "丸目"};
const char* const kKindWordsEn[] = {"Diamond", "French", "Flat", "Round"};
} // namespace

// Each row becomes one system group. With onlyNewer, only the rows marked always are added: the
// 4.5 mm, 5 mm and inch diamond irons and the inch French irons.
void addBuiltInIrons(TPrickingIronGroups& groups, bool onlyNewer, const QString& langId) {
    struct Row {
        int kind; // 0 diamond, 1 French, 2 flat, 3 round
        int size; // index into the size texts
        float pitch;
        char blades; // 'A', 'B' or 'C'
        // A positive width replaces the blade type's default width; 0 keeps the default.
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
    // Each size text starts with a blank, so the kind word and the size join into names such as
    // "Diamond 4.5mm".
    static const char* const sizes[] = {" 3mm",   " 3.38mm", " 3.85mm",   " 4mm",
                                        " 4.5mm", " 5mm",    " 1/8 inch", " 5/32 inch"};
    const bool ja = langId == QLatin1String("ja");
    const std::vector<int> setA{1, 2, 5, 10}, setB{1, 2, 5, 9}, setC{1, 2, 4, 6};
    for (const Row& r : rows) {
        if (onlyNewer && !r.always)
            continue;
        auto g = std::make_unique<TPrickingIronGroup>();
        g->FIsSystemGroup = true;
        TPrickingIron& iron = *g->FPrickingIron;
        iron.FBladeType = indexToBladeType(r.kind);
        iron.FPitch = r.pitch;
        const TIronSizeDefaults d = defaultHoleSize(iron.FBladeType);
        // The first row yields a diamond-kind iron of pitch 3 and width 0.6, with its blade type's
        // default height and angle. Its English name is "Diamond 3mm" and its blade counts are 1,
        // 2, 5 and 10.
        iron.FWidth = r.widthOverride > 0 ? r.widthOverride : d.width;
        iron.FHeight = d.height;
        iron.FAngle = d.angle;
        iron.FName = QString::fromUtf8(ja ? kKindWordsJa[r.kind] : kKindWordsEn[r.kind]) +
                     QString::fromLatin1(sizes[r.size]);
        const std::vector<int>& set = r.blades == 'A' ? setA : r.blades == 'B' ? setB : setC;
        for (int n : set)
            g->addPrickingIron(n);
        groups.push_back(std::move(g));
    }
}

// Pitch is compared as exact floats, so only an iron stored with the same float value matches.
// Failing that, the first group of the blade type is taken whatever its pitch, and only when no
// group has the blade type is an unknown iron made.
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

TIronResolver ironResolverFor(const TPrickingIronGroups& groups) {
    // The lambda holds a reference to groups, so the resolver must not outlive that container.
    return [&groups](const QString& bladeType, float pitch, bool exactOnly) {
        return exactOnly ? findExactIronOrUnknown(groups, bladeType, pitch)
                         : findIronGroup(groups, bladeType, pitch);
    };
}

// Unlike findIronGroup, this has no fallback to another pitch of the same blade type.
TPrickingIronPtr findExactIronOrUnknown(const TPrickingIronGroups& groups, const QString& bladeType,
                                        float pitch) {
    for (const auto& g : groups) {
        if (g->FPrickingIron->FBladeType == bladeType && g->FPrickingIron->FPitch == pitch)
            return g->FPrickingIron;
    }
    return makeUnknownIron(bladeType, pitch);
}

// Swaps the first occurrence of each kind word for the other language's word plus a blank, then
// folds double blanks. With the built-in names, the doubled blank before the size text folds back
// to one. A kind word that touches the text after it gains a separating blank. Names without a
// kind word are only folded.
void convertIronNamesForLanguage(TPrickingIronGroups& groups, const QString& langId) {
    const bool ja = langId == QLatin1String("ja");
    for (const auto& g : groups) {
        QString& name = g->FPrickingIron->FName;
        for (int k = 0; k < 4; ++k) {
            const QString from = QString::fromUtf8(ja ? kKindWordsEn[k] : kKindWordsJa[k]);
            const QString to =
                QString::fromUtf8(ja ? kKindWordsJa[k] : kKindWordsEn[k]) + QLatin1Char(' ');
            const qsizetype at = name.indexOf(from);
            if (at >= 0)
                name.replace(at, from.size(), to);
        }
        while (name.contains(QLatin1String("  ")))
            name.replace(QLatin1String("  "), QLatin1String(" "));
    }
}

// ---------------------------------------------------------------------------
// Blade counts typed in the toolbox

TBladeCountsParse parseBladeCounts(const QString& text) {
    // Blanks and commas in any mix separate the numbers, and empty pieces are skipped.
    static const QRegularExpression separators(QStringLiteral("[\\s,]+"));
    TBladeCountsParse r;
    // Every accepted result starts with 1. Empty text gives just {1}, and "5, 10 5" gives {1, 5,
    // 10} in typed order with the repeat dropped.
    r.counts.push_back(1);
    for (const QString& piece : text.split(separators, Qt::SkipEmptyParts)) {
        const std::optional<long long> n = parseInteger(piece);
        // On any bad piece the counts are emptied and only the error is returned, so an empty list
        // means the text was refused.
        if (!n || *n > INT_MAX || *n < INT_MIN) {
            r.errorKey = QStringLiteral("bladeformaterror");
            r.errorEnglish =
                QStringLiteral("Error in number of blades. Please put numbers separated by space.");
            r.counts.clear();
            return r;
        }
        if (*n <= 0) {
            r.errorKey = QStringLiteral("bladeformaterror2");
            r.errorEnglish = QStringLiteral("Please put 1 or larger number(s) in the numbers of "
                                            "blades field separated by space.");
            r.counts.clear();
            return r;
        }
        if (std::find(r.counts.begin(), r.counts.end(), int(*n)) == r.counts.end())
            r.counts.push_back(int(*n));
    }
    return r;
}

QString bladeCountsText(const std::vector<int>& counts) {
    QStringList parts;
    for (int n : counts)
        parts << QString::number(n);
    return parts.join(QLatin1Char(' '));
}

// ---------------------------------------------------------------------------
// Catalogue

QString TIronsFileMessage::text(const TTranslateFn& tr) const {
    if (isEmpty())
        return {};
    const QString t = translatedText(tr, key, english);
    // The detail, such as a path or a system error, follows the translated text after one blank
    // and is not itself translated.
    return detail.isEmpty() ? t : t + QLatin1Char(' ') + detail;
}

QString TPrickingIronCatalogue::filePath() const {
    return QDir(m_folder).filePath(kFileName);
}

QByteArray TPrickingIronCatalogue::toFileBytes() const {
    TJsonWriter w;
    w.beginObject();
    w.key("meta");
    w.beginObject();
    w.member("file_type", kFileType);
    w.member("version", kFileVersion);
    w.endObject();
    w.key("pricking_iron_groups");
    w.beginArray();
    for (const auto& g : FPrickingIronGroups)
        g->toJsonObject(w);
    w.endArray();
    w.endObject();
    return w.toFileBytes();
}

std::optional<TPrickingIronGroups> TPrickingIronCatalogue::parseFileBytes(const QByteArray& bytes,
                                                                          QString* why) {
    // why receives a reason only on failure and may be null.
    auto fail = [why](const QString& reason) -> std::optional<TPrickingIronGroups> {
        if (why)
            *why = reason;
        return std::nullopt;
    };
    QByteArray text = bytes;
    // A leading UTF-8 byte order mark is dropped before parsing.
    if (text.startsWith("\xEF\xBB\xBF"))
        text.remove(0, 3);
    QJsonParseError err{};
    const QJsonDocument doc = QJsonDocument::fromJson(text, &err);
    if (err.error != QJsonParseError::NoError)
        return fail(err.errorString() + QStringLiteral(" at offset ") +
                    QString::number(err.offset));
    if (!doc.isObject())
        return fail(QStringLiteral("the file holds no JSON object"));
    const QJsonObject root = doc.object();
    const QJsonValue meta = root.value(QStringLiteral("meta"));
    // The meta block and its file_type are optional; only a file_type that is present with another
    // value rejects the file.
    if (meta.isObject()) {
        const QJsonValue type = meta.toObject().value(QStringLiteral("file_type"));
        if (!type.isUndefined() && type.toString() != kFileType)
            return fail(QStringLiteral("the file is not a pricking-iron file"));
    }
    const QJsonValue list = root.value(QStringLiteral("pricking_iron_groups"));
    if (!list.isArray())
        return fail(QStringLiteral("\"pricking_iron_groups\" is missing"));
    TPrickingIronGroups groups;
    for (const QJsonValue& v : list.toArray()) {
        // A damaged entry makes the whole file suspect: reading the rest would
        // drop that iron from the catalogue written back at shutdown.
        if (!v.isObject() || !v.toObject().value(QStringLiteral("iron")).isObject())
            return fail(QStringLiteral("a pricking-iron group cannot be read"));
        // Only an entry whose iron is an object gets here; loadJson then reads whatever fields
        // that object has.
        auto g = std::make_unique<TPrickingIronGroup>();
        g->loadJson(v.toObject());
        groups.push_back(std::move(g));
    }
    return groups;
}

TIronsFileMessage TPrickingIronCatalogue::loadAtStartUp(const QString& folder,
                                                        const QString& langId) {
    // Resetting every field first makes a second call start over instead of appending to the
    // groups already loaded.
    m_folder = folder;
    m_fullListAdded = false;
    m_saveBlocked = false;
    FPrickingIronGroups.clear();
    TIronsFileMessage msg;
    const QString path = filePath();
    if (QFileInfo::exists(path)) {
        QString why;
        std::optional<TPrickingIronGroups> read;
        {
            QFile f(path);
            if (!f.open(QIODevice::ReadOnly))
                why = f.errorString();
            else if (f.size() > kMaxIronsFileSize)
                why = QStringLiteral("the file is too large");
            else
                read = parseFileBytes(f.readAll(), &why);
        }
        if (read) {
            FPrickingIronGroups = std::move(*read);
        } else {
            // Keep the unreadable file: the user may repair it, and writing the
            // built-in list back over it would lose their own irons for good.
            const QString stamp =
                QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
            // The aside name is the path plus ".bad-" and the timestamp. If that name is taken,
            // "-2", "-3" and so on are appended until a free one is found.
            QString aside = path + QStringLiteral(".bad-") + stamp;
            for (int n = 2; QFileInfo::exists(aside); ++n)
                aside =
                    path + QStringLiteral(".bad-") + stamp + QLatin1Char('-') + QString::number(n);
            const QString reason = QStringLiteral(" (") + why + QLatin1Char(')');
            if (QFile::rename(path, aside)) {
                msg = {QStringLiteral("PrickingIronsFileSetAside"),
                       QStringLiteral("The pricking irons file could not be read. The built-in "
                                      "pricking irons are used; the file was kept as:"),
                       QDir::toNativeSeparators(aside) + reason};
            } else {
                // A file that cannot be moved aside still sits at the path, so save is blocked for
                // the rest of the run rather than overwriting it with the built-in list.
                m_saveBlocked = true;
                msg = {QStringLiteral("PrickingIronsFileUnreadable"),
                       QStringLiteral("The pricking irons file could not be read and will not be "
                                      "overwritten. The built-in pricking irons are used for now:"),
                       QDir::toNativeSeparators(path) + reason};
            }
        }
    }
    // Built-ins fill the catalogue when there was no file, when it could not be read, and also
    // when it read correctly but held no groups.
    if (FPrickingIronGroups.empty()) {
        addBuiltInIrons(FPrickingIronGroups, false, langId);
        m_fullListAdded = true;
    }
    return msg;
}

bool TPrickingIronCatalogue::addNewerIronsOnce(bool newPrickingIronsAdded, const QString& langId) {
    // Nothing is appended when the full built-in list was just added or the caller says newer
    // irons were already added; otherwise only the rows marked always are added. The result is
    // true in every case.
    if (!m_fullListAdded && !newPrickingIronsAdded)
        addBuiltInIrons(FPrickingIronGroups, true, langId);
    return true;
}

TIronsFileMessage TPrickingIronCatalogue::save() const {
    const QString path = filePath();
    // An empty folder means loadAtStartUp has not run, so there is nowhere to write.
    if (m_folder.isEmpty() || m_saveBlocked)
        return {QStringLiteral("PrickingIronsNotSaved"),
                QStringLiteral("The pricking irons were not saved, so that the unreadable "
                               "pricking irons file stays as it is:"),
                QDir::toNativeSeparators(path)};
    try {
        // Only a TPelmoraError is turned into a message; an empty message means the write
        // succeeded.
        writeFileAtomically(path, toFileBytes());
    } catch (const TPelmoraError& e) {
        return {QStringLiteral("PrickingIronsSaveFailed"),
                QStringLiteral("The pricking irons could not be saved:"), e.detail()};
    }
    return {};
}

TPrickingIronGroup* TPrickingIronCatalogue::group(int i) const {
    // Returns null for an index outside the list, which the methods below use as their bounds
    // check.
    if (i < 0 || i >= count())
        return nullptr;
    return FPrickingIronGroups[size_t(i)].get();
}

// Matches by object identity, so an iron with equal values is not found, nor is one that
// replaceIron swapped out.
int TPrickingIronCatalogue::indexOfIron(const TPrickingIron* iron) const {
    for (int i = 0; i < count(); ++i) {
        if (FPrickingIronGroups[size_t(i)]->FPrickingIron.get() == iron)
            return i;
    }
    return -1;
}

void TPrickingIronCatalogue::selectIron(int groupIndex, int blades) {
    const TPrickingIronGroup* g = group(groupIndex);
    // An index outside the list clears the iron but still records the blade count.
    FSelectedPrickingIron = g ? g->FPrickingIron : nullptr;
    FSelectedNumOfBlades = blades;
}

void TPrickingIronCatalogue::selectDefaultIron() {
    const TPrickingIronGroup* g = group(0);
    // Takes the first group's first blade count, which is its smallest when the counts came
    // through addPrickingIron; a group with no counts gives 1.
    selectIron(0, g && !g->FAvailableBlades.empty() ? g->FAvailableBlades.front() : 1);
}

void TPrickingIronCatalogue::ensureSelectionValid() {
    const int i = FSelectedPrickingIron ? indexOfIron(FSelectedPrickingIron.get()) : -1;
    // A selected iron that no group holds any more falls back to the default selection. A kept
    // iron only has its blade count reset to the group's first count, and only when its group does
    // not offer the current count.
    if (i < 0) {
        selectDefaultIron();
        return;
    }
    const std::vector<int>& counts = group(i)->FAvailableBlades;
    if (!counts.empty() &&
        std::find(counts.begin(), counts.end(), FSelectedNumOfBlades) == counts.end())
        FSelectedNumOfBlades = counts.front();
}

int TPrickingIronCatalogue::addNewGroup() {
    FPrickingIronGroups.push_back(std::make_unique<TPrickingIronGroup>());
    return count() - 1;
}

bool TPrickingIronCatalogue::deleteGroup(int index) {
    const TPrickingIronGroup* g = group(index);
    // System groups cannot be deleted; false means nothing changed.
    if (!g || g->FIsSystemGroup)
        return false;
    FPrickingIronGroups.erase(FPrickingIronGroups.begin() + index);
    return true;
}

TPrickingIronPtr TPrickingIronCatalogue::replaceIron(int index, TPrickingIronPtr iron) {
    TPrickingIronGroup* g = group(index);
    if (!g || !iron)
        return nullptr;
    // The old iron is returned, and the returned pointer keeps it alive, so holes sharing it keep
    // their values. The selection moves to the new iron when it pointed at the old one.
    TPrickingIronPtr old = std::exchange(g->FPrickingIron, std::move(iron));
    if (FSelectedPrickingIron == old)
        FSelectedPrickingIron = g->FPrickingIron;
    return old;
}

bool TPrickingIronCatalogue::moveGroup(int index, int delta) {
    const int to = index + delta;
    // Only a step of one place either way between two valid indices is allowed, so moving the
    // first group up or the last group down is refused.
    if (!group(index) || !group(to) || (delta != 1 && delta != -1))
        return false;
    std::swap(FPrickingIronGroups[size_t(index)], FPrickingIronGroups[size_t(to)]);
    return true;
}
