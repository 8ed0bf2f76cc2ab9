/*
 * Tests the translation table and the helpers built on it. These cover the built-in languages and
 * texts, lookup fallbacks, and TSV import with its row rules and its roll-back on error. They also
 * cover start-up language choice, the language menu, iron name conversion, and translating an
 * object tree. tsv() builds file bytes in memory, and snapshot() copies every language's texts so
 * a test can show that a failed or empty import leaves the table unchanged. Each test makes its
 * own TMultiLang, which starts with the built-in table.
 */
#include "TestSupport.h"
#include "base/Error.h"
#include "base/MathExpParser.h"
#include "base/MultiLang.h"
#include "base/WindowTranslation.h"

#include <QAction>
#include <QObject>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Code of English, the language that lookups fall back to.
const QString kEn = QStringLiteral("en");

// Ends each line with a bare newline. A row that needs a CR LF ending carries its own "\r".
QByteArray tsv(std::initializer_list<const char*> lines) {
    QByteArray b;
    for (const char* l : lines)
        b += QByteArray(l) + "\n";
    return b;
}

// Everything the table answers, for before/after comparisons.
QMap<QString, QMap<QString, QString>> snapshot(const TMultiLang& t) {
    // Nested QMaps compare by content, so == between two snapshots does not depend on the order in
    // which texts were added.
    QMap<QString, QMap<QString, QString>> out;
    for (const QString& code : t.languageCodes()) {
        const TIndividualLang* lang = t.language(code);
        for (auto it = lang->cbegin(); it != lang->cend(); ++it)
            out[code][it.key()] = it.value();
    }
    return out;
}

// The codes are listed in sorted order. Each language holds its own code under "two-letter-codes"
// and its display name under "LanguageName".
TEST(MultiLang, BuiltInTableHasThirteenLanguagesWithTheirNamesAndCodes) {
    const TMultiLang t;
    const QStringList codes = {"am", "de", "en", "es", "fr", "it",   "ja",
                               "pb", "pl", "ro", "ru", "tr", "zh-cn"};
    EXPECT_EQ(t.languageCodes(), codes);
    const QMap<QString, QString> names = {{"ja", "日本語"},
                                          {"en", "English"},
                                          {"am", "Armenian"},
                                          {"de", "Deutsch"},
                                          {"es", "Español"},
                                          {"fr", "Français"},
                                          {"it", "Italiano"},
                                          {"pl", "Polski"},
                                          {"pb", "Brazilian Portuguese"},
                                          {"ro", "Romanian"},
                                          {"ru", "Русский"},
                                          {"tr", "Türkçe"},
                                          {"zh-cn", "Simplified Chinese "}};
    for (const QString& code : codes) {
        ASSERT_TRUE(t.isSupported(code));
        EXPECT_EQ(t.language(code)->value(QStringLiteral("two-letter-codes")), code);
        EXPECT_EQ(t.language(code)->value(QStringLiteral("LanguageName")), names.value(code));
    }
}

TEST(MultiLang, BuiltInEnglishTextsOfTheDocumentAndItsMessages) {
    const TMultiLang t;
    const std::pair<const char*, const char*> rows[] = {
        {"lblLayerCaption", "Layer"},
        {"NotPELFile", "Not a Pelmora file or the file is corrupted."},
        {"SaveProject?", "Do you want to save the changes to the current project?"},
        {"num_duplicates", "There exists duplicates at the same location on the same layer:"},
        {"ask_duplicates_deleted", "Do you want to delete them?"},
        {"duplicates_deleted", "Number of deleted duplicates:"},
        {"FileNotFound", "File not found: "},
        {"miFile", "&File"},
        {"actImportTranslationFile", "Import Translation TSV File..."},
    };
    for (const auto& [key, text] : rows)
        EXPECT_EQ(t.getTranslation(kEn, QString::fromUtf8(key)), QString::fromUtf8(text)) << key;
    EXPECT_EQ(t.getTranslation(QStringLiteral("ja"), QStringLiteral("miFile")),
              QStringLiteral("ファイル(&f)"));
}

// The first loop covers the file and TSV errors. The parser inputs cover one case of each
// expression error kind, and the last one nests 34 SQRT calls to raise ExprTooDeep. Every key
// thrown must exist in the table.
TEST(MultiLang, EveryErrorTheProgramRaisesHasAnEnglishText) {
    const TMultiLang t;
    for (const char* key : {"NotPELFile", "FileNotReadable", "FileNotWritable", "FileNotFound",
                            "FolderNotCreatable", "TSVDuplicateKey"})
        EXPECT_TRUE(t.hasKey(QString::fromLatin1(key))) << key;
    const TExpressionParser parser;
    for (const char* bad :
         {"", "1/0", "2*-3", "(1", "SQRT(2.5)",
          "SQRT(SQRT(SQRT(SQRT(SQRT(SQRT(SQRT(SQRT(SQRT(SQRT(SQRT(SQRT(SQRT(SQRT("
          "SQRT(SQRT(SQRT(SQRT(SQRT(SQRT(SQRT(SQRT(SQRT(SQRT(SQRT(SQRT(SQRT(SQRT("
          "SQRT(SQRT(SQRT(SQRT(SQRT(SQRT(1+1))))))))))))))))))))))))))))))))))"}) {
        try {
            parser.ParseExpressionToFloat(QString::fromLatin1(bad));
            ADD_FAILURE() << bad;
        } catch (const TPelmoraError& e) {
            EXPECT_TRUE(t.hasKey(e.key())) << e.key().toStdString();
        }
    }
}

// findTranslation tries the requested language, then English, then returns empty. getTranslation
// follows the same order but returns the key itself when nothing is found.
TEST(MultiLang, LookupFallsBackToEnglishThenToNothing) {
    TMultiLang t;
    t.setTranslation(QStringLiteral("ja"), QStringLiteral("newFeature"), QStringLiteral("新機能"));
    t.setTranslation(kEn, QStringLiteral("newFeature"), QStringLiteral("New feature"));
    const QString de = QStringLiteral("de");
    EXPECT_EQ(t.findTranslation(de, QStringLiteral("newFeature")), QStringLiteral("New feature"));
    EXPECT_EQ(t.findTranslation(QStringLiteral("ja"), QStringLiteral("newFeature")),
              QStringLiteral("新機能"));
    // No text anywhere: empty, so a caller keeps its own text ...
    EXPECT_TRUE(t.findTranslation(de, QStringLiteral("noSuchKey")).isEmpty());
    // ... and a message shows the key rather than nothing.
    EXPECT_EQ(t.getTranslation(de, QStringLiteral("noSuchKey")), QStringLiteral("noSuchKey"));
    // A language that is not in the table has no texts of its own.
    EXPECT_TRUE(t.findTranslation(QStringLiteral("xx"), QStringLiteral("newFeature")).isEmpty());
    // A language not in the table still gets English texts through getTranslation.
    EXPECT_EQ(t.getTranslation(QStringLiteral("xx"), QStringLiteral("lblLayerCaption")),
              QStringLiteral("Layer"));
}

// Unlike setTranslation, addTranslation throws when the key already exists in that language, and
// the first text stays. The same key in another language is allowed. clearLanguages removes the
// built-in table first, so only the added texts exist.
TEST(MultiLang, AddingAKeyTwiceToOneLanguageIsAnError) {
    TMultiLang t;
    t.clearLanguages();
    t.addTranslation(kEn, QStringLiteral("k"), QStringLiteral("one"));
    t.addTranslation(QStringLiteral("de"), QStringLiteral("k"), QStringLiteral("eins"));
    EXPECT_THROW(t.addTranslation(kEn, QStringLiteral("k"), QStringLiteral("two")), TPelmoraError);
    EXPECT_EQ(t.findTranslation(kEn, QStringLiteral("k")), QStringLiteral("one"));
}

// The row whose second column is "two-letter-codes" names the languages from the third column on,
// and the first column is free text such as "note". The count of 4 equals two rows times two
// languages. The import replaces the table, so only en and xx remain afterwards.
TEST(TsvImport, TwoLanguageFileFromTheCodesRow) {
    TMultiLang t;
    const int n =
        t.importTSVText(tsv({"\ttwo-letter-codes\ten\txx", "note\tmiFile\t&File\t&Fichier"}));
    EXPECT_EQ(n, 4);
    EXPECT_EQ(t.languageCodes(), QStringList({QStringLiteral("en"), QStringLiteral("xx")}));
    EXPECT_EQ(t.findTranslation(QStringLiteral("xx"), QStringLiteral("miFile")),
              QStringLiteral("&Fichier"));
    EXPECT_EQ(t.language(QStringLiteral("xx"))->value(QStringLiteral("two-letter-codes")),
              QStringLiteral("xx"));
    // Without a "LanguageName" row only languages that have one are listed.
    EXPECT_TRUE(languageMenuEntries(t).isEmpty());
    // The second import replaces the first. Its LanguageName cell is empty for en, so only xx gets
    // a menu entry.
    t.importTSVText(tsv({"\ttwo-letter-codes\ten\txx", "\tLanguageName\t\tLangue X",
                         "note\tmiFile\t&File\t&Fichier"}));
    const QList<TLanguageMenuEntry> menu = languageMenuEntries(t);
    ASSERT_EQ(menu.size(), 1);
    EXPECT_EQ(menu[0].caption, QStringLiteral("Langue X"));
    EXPECT_EQ(menu[0].switchCode, QStringLiteral("xx"));
}

TEST(TsvImport, RowsThatDoNotCountAreSkipped) {
    TMultiLang t;
    // The byte order mark is skipped. Rows before the codes row are ignored, as are rows whose
    // first column is "//" and rows with fewer than four columns. An empty cell leaves only that
    // language without the key, and cells past the last code column are ignored. A trailing CR is
    // removed, and a row with an empty key is skipped.
    t.importTSVText(QByteArray("\xEF\xBB\xBF") +
                    tsv({"\tbefore\tearly\ttoo early", // before the codes row
                         "\ttwo-letter-codes\ten\tde", "//\tcomment\tnot\ta row",
                         "\tshort\tonly three",      // fewer than four columns
                         "\tpartial\t\tnur deutsch", // empty cell
                         "\textra\tE\tD\tbeyond codes",
                         "\tverbatim\ta\\tb \t\"q\"\r", // CR LF line end
                         "\t\tno key\tkein Schlüssel"}));
    EXPECT_TRUE(t.findTranslation(kEn, QStringLiteral("before")).isEmpty());
    EXPECT_TRUE(t.findTranslation(kEn, QStringLiteral("comment")).isEmpty());
    EXPECT_TRUE(t.findTranslation(kEn, QStringLiteral("short")).isEmpty());
    EXPECT_TRUE(t.findTranslation(kEn, QStringLiteral("partial")).isEmpty());
    EXPECT_EQ(t.findTranslation(QStringLiteral("de"), QStringLiteral("partial")),
              QStringLiteral("nur deutsch"));
    EXPECT_EQ(t.findTranslation(QStringLiteral("de"), QStringLiteral("extra")),
              QStringLiteral("D"));
    // The codes appear sorted, de before en, even though the codes row lists en first.
    EXPECT_EQ(t.languageCodes(), QStringList({QStringLiteral("de"), QStringLiteral("en")}));
    // Texts are taken as they stand: no unescaping, blanks kept.
    EXPECT_EQ(t.findTranslation(kEn, QStringLiteral("verbatim")), QStringLiteral("a\\tb "));
    EXPECT_EQ(t.findTranslation(QStringLiteral("de"), QStringLiteral("verbatim")),
              QStringLiteral("\"q\""));
}

TEST(TsvImport, ADuplicateKeyStopsTheImportAndKeepsTheTable) {
    TMultiLang t;
    t.importTSVText(tsv({"\ttwo-letter-codes\ten\tde", "\tk\tone\teins"}));
    const auto before = snapshot(t);
    try {
        t.importTSVText(
            tsv({"\ttwo-letter-codes\ten\tfr", "\ta\tA\tA-fr", "\tb\tB\tB-fr", "\ta\tA again\t"}));
        FAIL() << "no error";
    } catch (const TPelmoraError& e) {
        EXPECT_EQ(e.key(), QStringLiteral("TSVDuplicateKey"));
        EXPECT_TRUE(e.detail().contains(QStringLiteral("line 4")));
    }
    EXPECT_EQ(snapshot(t), before);
}

// A file with no codes row yields 0 texts. The table then returns to the built-in one, not to the
// previous import.
TEST(TsvImport, AFileThatYieldsNothingBringsBackTheBuiltInTable) {
    TMultiLang t;
    const auto builtIn = snapshot(t);
    t.importTSVText(tsv({"\ttwo-letter-codes\ten\tde", "\tk\tone\teins"}));
    EXPECT_NE(snapshot(t), builtIn);
    EXPECT_EQ(t.importTSVText(tsv({"// only a comment", "\tk\tno codes yet\tx"})), 0);
    EXPECT_EQ(snapshot(t), builtIn);
}

// A missing path throws FileNotFound with the path as detail, and the loaded table stays as it
// was.
TEST(TsvImport, FromFileAndMissingFile) {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("my.tsv"));
    ASSERT_TRUE(testsupport::writeFile(
        file, tsv({"\ttwo-letter-codes\ten\tde", "\tLanguageName\tEnglish\tDeutsch"})));
    TMultiLang t;
    t.importTSV(file);
    EXPECT_EQ(languageMenuEntries(t).size(), 2);
    const auto before = snapshot(t);
    try {
        t.importTSV(dir.filePath(QStringLiteral("none.tsv")));
        FAIL() << "no error";
    } catch (const TPelmoraError& e) {
        EXPECT_EQ(e.key(), QStringLiteral("FileNotFound"));
        // The message has one blank between the text and the path.
        EXPECT_EQ(t.errorMessage(kEn, e),
                  QStringLiteral("File not found: ") + dir.filePath(QStringLiteral("none.tsv")));
    }
    EXPECT_EQ(snapshot(t), before);
}

TEST(LanguageChoice, MenuListsLanguagesSortedByCode) {
    const TMultiLang t;
    QStringList codes;
    for (const TLanguageMenuEntry& e : languageMenuEntries(t))
        codes << e.switchCode;
    EXPECT_EQ(codes, QStringList({"am", "de", "en", "es", "fr", "it", "ja", "pb", "pl", "ro", "ru",
                                  "tr", "zh-cn"}));
}

// Order of choice: the saved code if the table has it, then the system code if the table has it,
// then "en". An empty saved code counts as unsupported.
TEST(LanguageChoice, StartUpLanguage) {
    const TMultiLang t;
    struct Case {
        const char* saved;
        const char* system;
        const char* expected;
    };
    for (const Case& c : {Case{"de", "fr", "de"}, Case{"xx", "fr", "fr"}, Case{"xx", "yy", "en"},
                          Case{"", "ja", "ja"}, Case{"", "", "en"}, Case{"zh-cn", "", "zh-cn"}})
        EXPECT_EQ(
            chooseStartupLanguage(t, QString::fromLatin1(c.saved), QString::fromLatin1(c.system)),
            QString::fromLatin1(c.expected))
            << c.saved << "/" << c.system;
}

// zh_CN maps to "zh-cn", pt_BR to "pb" and Armenian hy_AM to "am". Other locales give their
// language code even when the table lacks it, as pt_PT gives "pt". Amharic am_ET gives empty
// rather than "am", the C locale gives "en", and other regions are ignored, as fr_CA gives "fr".
TEST(LanguageChoice, SystemLocaleToTableCode) {
    struct Case {
        const char* locale;
        const char* code;
    };
    for (const Case& c : {Case{"de_DE", "de"}, Case{"ja_JP", "ja"}, Case{"zh_CN", "zh-cn"},
                          Case{"pt_BR", "pb"}, Case{"pt_PT", "pt"}, Case{"hy_AM", "am"},
                          Case{"am_ET", ""}, Case{"C", "en"}, Case{"fr_CA", "fr"}})
        EXPECT_EQ(systemLanguageCode(QLocale(QString::fromLatin1(c.locale))),
                  QString::fromLatin1(c.code))
            << c.locale;
}

// Only the blade word changes and the size text stays. Japanese is used for "ja" and English for
// every other code tested, so converting the Japanese name to "de" gives the English name back.
TEST(IronNames, BladeWordsFollowTheLanguage) {
    struct Case {
        const char* english;
        const char* japanese;
    };
    for (const Case& c :
         {Case{"Diamond 4mm", "菱目 4mm"}, Case{"French 3.85mm", "ヨーロッパ目 3.85mm"},
          Case{"Flat 5mm", "平目 5mm"}, Case{"Round 2.7mm", "丸目 2.7mm"}}) {
        const QString en = QString::fromUtf8(c.english);
        const QString ja = convertIronNameForLanguage(en, QStringLiteral("ja"));
        EXPECT_EQ(ja, QString::fromUtf8(c.japanese));
        EXPECT_EQ(convertIronNameForLanguage(ja, QStringLiteral("de")), en);
        EXPECT_EQ(convertIronNameForLanguage(en, kEn), en);
    }
}

// Texts are set for "de" only. An object's name is its key unless a "translationKey" property
// replaces it, and "hintKey" names the key of its tool tip. An object whose key has no text keeps
// its design text, as "actNotInTable" shows.
TEST(ObjectTranslation, ActionsAndExplicitKeysWithoutWidgets) {
    TMultiLang t;
    t.setTranslation(QStringLiteral("de"), QStringLiteral("actOpenOptions"),
                     QStringLiteral("Einstellungen..."));
    t.setTranslation(QStringLiteral("de"), QStringLiteral("hintText"), QStringLiteral("Hinweis"));
    QObject root;
    auto* known = new QAction(QStringLiteral("Settings..."), &root);
    known->setObjectName(QStringLiteral("actOpenOptions"));
    known->setProperty("hintKey", QStringLiteral("hintText"));
    auto* unknown = new QAction(QStringLiteral("Design text"), &root);
    unknown->setObjectName(QStringLiteral("actNotInTable"));
    auto* bound = new QAction(QStringLiteral("x"), &root);
    bound->setObjectName(QStringLiteral("btnBound"));
    bound->setProperty("translationKey", QStringLiteral("actOpenOptions"));
    translateObjectTree(&root, t, QStringLiteral("de"), umIN);
    EXPECT_EQ(known->text(), QStringLiteral("Einstellungen..."));
    EXPECT_EQ(known->toolTip(), QStringLiteral("Hinweis"));
    EXPECT_EQ(unknown->text(), QStringLiteral("Design text"));
    EXPECT_EQ(bound->text(), QStringLiteral("Einstellungen..."));
}

TEST(ObjectTranslation, UnitLabelPattern) {
    struct Case {
        const char* in;
        const char* out;
    };
    // "mm" is replaced only as a separate word. It stays when joined to a number, followed by a
    // point, inside parentheses or part of a longer word. Every separate occurrence in a text is
    // replaced.
    for (const Case& c :
         {Case{"mm", "in"}, Case{"mm.", "mm."}, Case{"10mm", "10mm"}, Case{"Gap: mm", "Gap: in"},
          Case{"mm from the clicked Point", "in from the clicked Point"}, Case{"(mm)", "(mm)"},
          Case{"mmm", "mmm"}, Case{"a mm b mm", "a in b in"}})
        EXPECT_EQ(replaceMmUnitLabel(QString::fromLatin1(c.in)), QString::fromLatin1(c.out))
            << c.in;
}

} // namespace
