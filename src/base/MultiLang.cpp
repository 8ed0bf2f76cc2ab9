/*
 * Keeps the translation table as a hash from language code to that language's key-to-text hash.
 * parseTSV fills an empty table from translation text and serves both the built-in resource and
 * user imports; each swaps the new table in only after parsing succeeds. Lookups fall back from
 * the language to English and, in getTranslation, to the key itself. The free functions build the
 * language menu, map a locale to a table code, choose the start-up language, switch pricking iron
 * names between Japanese and English words, and resolve texts through a lookup function.
 */
#include "base/MultiLang.h"

#include "base/Error.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>

namespace {

const QString kCodesKey = QStringLiteral("two-letter-codes");
const QString kNameKey = QStringLiteral("LanguageName");
const QString kEnglish = QStringLiteral("en");

QByteArray builtInTableBytes();

using TLangDict = QHash<QString, TIndividualLang>;

// operator[] creates the language on its first text. A second text for the same key and language
// throws, with the detail "key [language]".
void addTo(TLangDict& dict, const QString& langId, const QString& key, const QString& phrase) {
    TIndividualLang& lang = dict[langId];
    if (lang.contains(key))
        throw TPelmoraError(QStringLiteral("TSVDuplicateKey"),
                            QStringLiteral("The translation file has the same key twice for one "
                                           "language:"),
                            key + QStringLiteral(" [") + langId + QLatin1Char(']'));
    lang.insert(key, phrase);
}

} // namespace

// Resources of a static library are registered by hand, outside any namespace.
static void initTranslationResource() {
    Q_INIT_RESOURCE(translations);
}

namespace {

QByteArray builtInTableBytes() {
    initTranslationResource();
    QFile f(QStringLiteral(":/translations/pelmora_translations.tsv"));
    // An unreadable resource yields empty bytes, which parse to no texts and bring in the English
    // fallback in loadBuiltIn.
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

// The rows of a translation text, added to an empty table; the number of
// texts added.
int parseTSV(const QByteArray& bytes, TLangDict& into) {
    QString text = QString::fromUtf8(bytes);
    // Without this, a leading byte-order mark would stop a first line starting with "//" from
    // being read as a comment.
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    const QStringList lines = text.split(QLatin1Char('\n'));
    QStringList codes;
    int added = 0;
    for (qsizetype n = 0; n < lines.size(); ++n) {
        QString line = lines[n];
        // With CR LF line ends, splitting on LF leaves a CR at the end of each line, which would
        // otherwise end up in the last text.
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        if (line.startsWith(QStringLiteral("//")))
            continue;
        const QStringList cols = line.split(QLatin1Char('\t'));
        if (cols.size() < 4)
            continue;
        const QString& key = cols[1];
        if (key.isEmpty())
            continue;
        // The codes row is also added as texts below, so each language gets its own code under
        // "two-letter-codes": for the cells en and ja, the en table maps that key to "en". Rows
        // before any codes row add nothing, and cells beyond the last code are ignored.
        if (key == kCodesKey)
            codes = cols.mid(2);
        for (qsizetype i = 2; i < cols.size() && i - 2 < codes.size(); ++i) {
            const QString& code = codes[i - 2];
            if (code.isEmpty() || cols[i].isEmpty())
                continue;
            try {
                addTo(into, code, key, cols[i]);
            } catch (const TPelmoraError& e) {
                // The duplicate error is rethrown with the line number, counted from 1, appended
                // to its detail.
                throw TPelmoraError(e.key(), e.englishText(),
                                    e.detail() + QStringLiteral(" (line ") +
                                        QString::number(n + 1) + QLatin1Char(')'));
            }
            ++added;
        }
    }
    return added;
}

} // namespace

TMultiLang::TMultiLang() {
    loadBuiltIn();
}

void TMultiLang::loadBuiltIn() {
    TLangDict table;
    // The resource is part of the program and checked by the tests; should it
    // ever be unreadable, English with the document's own texts remains.
    int added = 0;
    try {
        added = parseTSV(builtInTableBytes(), table);
    } catch (const TPelmoraError&) {
        table.clear();
        added = 0;
    }
    // Both an empty result and a duplicate key end here, with a minimal English table.
    if (added == 0) {
        TIndividualLang& en = table[kEnglish];
        en.clear();
        en.insert(kCodesKey, kEnglish);
        en.insert(kNameKey, QStringLiteral("English"));
        en.insert(QStringLiteral("lblLayerCaption"), QStringLiteral("Layer"));
        en.insert(QStringLiteral("NotPELFile"),
                  QStringLiteral("Not a Pelmora file or the file is corrupted."));
    }
    FLangDict = std::move(table);
}

void TMultiLang::addTranslation(const QString& langId, const QString& key, const QString& phrase) {
    addTo(FLangDict, langId, key, phrase);
}

void TMultiLang::setTranslation(const QString& language, const QString& key, const QString& text) {
    FLangDict[language][key] = text;
}

QString TMultiLang::findTranslation(const QString& language, const QString& key) const {
    const auto lang = FLangDict.constFind(language);
    if (lang == FLangDict.constEnd())
        return {};
    // An empty text counts as missing, so the English text is tried. A language absent from the
    // table gets an empty result, not English.
    const auto it = lang->constFind(key);
    if (it != lang->constEnd() && !it->isEmpty())
        return *it;
    if (language != kEnglish) {
        const auto en = FLangDict.constFind(kEnglish);
        if (en != FLangDict.constEnd())
            return en->value(key);
    }
    return {};
}

QString TMultiLang::getTranslation(const QString& language, const QString& key) const {
    QString text = findTranslation(language, key);
    // This English retry covers a language that is not in the table: an unknown code with
    // "lblLayerCaption" still gives the English "Layer".
    if (text.isEmpty())
        text = findTranslation(kEnglish, key);
    return text.isEmpty() ? key : text;
}

bool TMultiLang::hasKey(const QString& key) const {
    const auto en = FLangDict.constFind(kEnglish);
    return en != FLangDict.constEnd() && !en->value(key).isEmpty();
}

QStringList TMultiLang::languageCodes() const {
    QStringList codes = FLangDict.keys();
    // QHash keys come in no fixed order. Ties without regard to case are broken by exact
    // comparison, so "ZH" sorts before "zh" and the order is always the same.
    std::sort(codes.begin(), codes.end(), [](const QString& a, const QString& b) {
        const int c = a.compare(b, Qt::CaseInsensitive);
        return c != 0 ? c < 0 : a < b;
    });
    return codes;
}

const TIndividualLang* TMultiLang::language(const QString& langId) const {
    const auto it = FLangDict.constFind(langId);
    // The pointer points into the table and is good only until the table next changes.
    return it == FLangDict.constEnd() ? nullptr : &*it;
}

void TMultiLang::importTSV(const QString& fileName) {
    if (!QFileInfo::exists(fileName))
        throw TPelmoraError(QStringLiteral("FileNotFound"), QStringLiteral("File not found: "),
                            fileName);
    QFile f(fileName);
    if (!f.open(QIODevice::ReadOnly))
        throw TPelmoraError(QStringLiteral("FileNotReadable"),
                            QStringLiteral("The file cannot be read:"), fileName);
    importTSVText(f.readAll());
}

int TMultiLang::importTSVText(const QByteArray& bytes) {
    // Built aside and swapped in, so a failed import leaves the table whole.
    TLangDict fresh;
    const int added = parseTSV(bytes, fresh);
    if (added == 0)
        loadBuiltIn();
    else
        FLangDict = std::move(fresh);
    return added;
}

QString TMultiLang::errorMessage(const QString& language, const TPelmoraError& error) const {
    QString text = findTranslation(language, error.key());
    if (text.isEmpty())
        text = error.englishText();
    if (error.detail().isEmpty())
        return text;
    // The text's trailing blanks go, then exactly one blank joins the detail: "File not found: "
    // with detail "a.tsv" gives "File not found: a.tsv".
    while (text.endsWith(QLatin1Char(' ')))
        text.chop(1);
    return text + QLatin1Char(' ') + error.detail();
}

// --- choosing and listing languages

QList<TLanguageMenuEntry> languageMenuEntries(const TMultiLang& table) {
    QList<TLanguageMenuEntry> entries;
    for (const QString& code : table.languageCodes()) {
        // Each code comes from languageCodes, so lang is never null here.
        const TIndividualLang* lang = table.language(code);
        const QString name = lang->value(kNameKey);
        if (name.isEmpty())
            continue;
        // A language without its own code row still switches to its table code.
        const QString own = lang->value(kCodesKey);
        entries.push_back({code, name, own.isEmpty() ? code : own});
    }
    return entries;
}

QString systemLanguageCode(const QLocale& locale) {
    switch (locale.language()) {
    case QLocale::C:
        return kEnglish;
    case QLocale::Armenian:
        return QStringLiteral("am");
    case QLocale::Amharic:
        return {};
    case QLocale::Chinese:
        if (locale.script() == QLocale::SimplifiedHanScript)
            return QStringLiteral("zh-cn");
        return QStringLiteral("zh");
    case QLocale::Portuguese:
        if (locale.territory() == QLocale::Brazil)
            return QStringLiteral("pb");
        return QStringLiteral("pt");
    default:
        break;
    }
    // Other locales take the part of the name before '_', lower-cased: "de_DE" gives "de".
    return locale.name().section(QLatin1Char('_'), 0, 0).toLower();
}

QString chooseStartupLanguage(const TMultiLang& table, const QString& savedCode,
                              const QString& systemCode) {
    if (!savedCode.isEmpty() && table.isSupported(savedCode))
        return savedCode;
    if (!systemCode.isEmpty() && table.isSupported(systemCode))
        return systemCode;
    return kEnglish;
}

QString convertIronNameForLanguage(const QString& name, const QString& langId) {
    struct Words {
        const char16_t* japanese;
        const char* english;
    };
    static constexpr Words words[] = {
        {u"菱目", "Diamond"},
        {u"ヨーロッパ目", "French"},
        {u"平目", "Flat"},
        {u"丸目", "Round"},
    };
    QString s = name;
    const bool toJapanese = langId == QLatin1String("ja");
    // Only the first occurrence of each blade word is replaced, and the replacement gets a
    // trailing blank. The double blank this can make is folded below, so "Diamond 4mm" becomes the
    // Japanese word, one blank, then "4mm".
    for (const Words& w : words) {
        const QString ja = QString::fromUtf16(w.japanese);
        const QString en = QString::fromLatin1(w.english);
        const QString& from = toJapanese ? en : ja;
        const QString to = (toJapanese ? ja : en) + QLatin1Char(' ');
        const qsizetype at = s.indexOf(from);
        if (at >= 0)
            s.replace(at, from.size(), to);
    }
    s.replace(QStringLiteral("  "), QStringLiteral(" "));
    return s;
}

QString translatedText(const TTranslateFn& tr, const QString& key, const QString& english) {
    if (!tr)
        return english;
    const QString t = tr(key);
    // A result equal to the key is getTranslation's last resort, meaning the table had no text for
    // it.
    return t.isEmpty() || t == key ? english : t;
}
