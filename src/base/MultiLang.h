#pragma once

// The translation table: texts by key for each language, looked up when they
// are shown. The built-in table is a TSV resource in the same format that
// translators deliver and the user can import.

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QLocale>
#include <QString>
#include <QStringList>
#include <functional>

class TPelmoraError;

// Key -> text of one language. Every language carries "two-letter-codes"
// (its own code) and normally "LanguageName" (its name in the language menu).
using TIndividualLang = QHash<QString, QString>;

class TMultiLang {
public:
    // A table holding the built-in languages.
    TMultiLang();

    // Replaces the table with the built-in one.
    void loadBuiltIn();
    // Removes every language.
    void clearLanguages() { FLangDict.clear(); }

    // Adds a text; the language is created on first use. A key that the
    // language already has is an error (TPelmoraError).
    void addTranslation(const QString& langId, const QString& key, const QString& phrase);
    // Sets one text, replacing an existing one.
    void setTranslation(const QString& language, const QString& key, const QString& text);

    // The text of key in language; when that language lacks it, the English
    // text; when English lacks it too (or the language is not in the table),
    // empty. Callers that have a text of their own keep it on an empty result.
    QString findTranslation(const QString& language, const QString& key) const;
    // For messages: findTranslation, then the English text, then the key
    // itself, so a message is never blank.
    QString getTranslation(const QString& language, const QString& key) const;
    // The English text exists.
    bool hasKey(const QString& key) const;
    // The language is in the table.
    bool isSupported(const QString& langId) const { return FLangDict.contains(langId); }
    // Codes of all languages, sorted as text without regard to case.
    QStringList languageCodes() const;
    // The dictionary of a language, or null.
    const TIndividualLang* language(const QString& langId) const;

    // Replaces the table with a translation file (UTF-8, tab-separated; see
    // importTSVText). A missing or unreadable file is an error and changes
    // nothing.
    void importTSV(const QString& fileName);
    // Replaces the table with the rows of a translation text and returns how
    // many texts it held. Lines starting with "//" are comments; columns are
    // note, key, then one text per language, the languages being named by an
    // earlier row whose key is "two-letter-codes"; rows of fewer than four
    // columns and empty cells are skipped. A text that yields nothing brings
    // back the built-in table. The same key twice for one language is an
    // error (TPelmoraError) and leaves the table as it was.
    int importTSVText(const QByteArray& bytes);

    // An error's message in the language: the translated text of its key (its
    // English text when the table has none), then its detail.
    QString errorMessage(const QString& language, const TPelmoraError& error) const;

private:
    // language code -> its texts
    QHash<QString, TIndividualLang> FLangDict;
};

// --- choosing and listing languages

struct TLanguageMenuEntry {
    QString dictionaryCode; // the language's code in the table
    QString caption;        // its "LanguageName"
    QString switchCode;     // the code to switch to: its "two-letter-codes"
};

// The language menu's items: every language that has a "LanguageName", in
// the order of languageCodes().
QList<TLanguageMenuEntry> languageMenuEntries(const TMultiLang& table);

// The table's code for the user's locale: the two-letter language code, with
// the table's own codes for Armenian ("am"), Simplified Chinese ("zh-cn") and
// Brazilian Portuguese ("pb"). Empty for Amharic, whose ISO code "am" the
// table uses for Armenian.
QString systemLanguageCode(const QLocale& locale = QLocale::system());

// The language at start-up: the saved code when the table has it, else the
// system's code when the table has it, else "en".
QString chooseStartupLanguage(const TMultiLang& table, const QString& savedCode,
                              const QString& systemCode);

// The name of a pricking iron in a language: Japanese blade words for "ja",
// English words for the others ("Diamond 4mm" <-> "菱目 4mm").
QString convertIronNameForLanguage(const QString& name, const QString& langId);

// Looks up a user-visible text by its translation key.
using TTranslateFn = std::function<QString(const QString& key)>;
// The text of key through tr; the English text when there is no lookup or it
// has nothing for the key (a table without the key hands back the key itself).
QString translatedText(const TTranslateFn& tr, const QString& key, const QString& english);
