/*
 * Keeps translated texts in a two-level hash, language then key. A lookup tries the requested
 * language, then English, then returns the key itself.
 */
#include "app/uMultiLang.h"

TMultiLang::TMultiLang() {
    // The built-in English texts the document model needs; the full table is
    // loaded from the translation resource.
    setTranslation(QStringLiteral("en"), QStringLiteral("lblLayerCaption"),
                   QStringLiteral("Layer"));
    setTranslation(QStringLiteral("en"), QStringLiteral("NotPELFile"),
                   QStringLiteral("Not a Pelmora file or the file is corrupted."));
}

QString TMultiLang::getTranslation(const QString& language, const QString& key) const {
    const auto lang = m_table.constFind(language);
    if (lang != m_table.constEnd()) {
        const auto it = lang->constFind(key);
        // An empty text counts as missing, so the lookup falls through to English instead of
        // showing a blank.
        if (it != lang->constEnd() && !it->isEmpty())
            return *it;
    }
    const auto en = m_table.constFind(QStringLiteral("en"));
    if (en != m_table.constEnd()) {
        const auto it = en->constFind(key);
        if (it != en->constEnd() && !it->isEmpty())
            return *it;
    }
    return key;
}

void TMultiLang::setTranslation(const QString& language, const QString& key, const QString& text) {
    // operator[] creates the language map on first use and overwrites any existing text for the
    // key.
    m_table[language][key] = text;
}

bool TMultiLang::hasKey(const QString& key) const {
    const auto en = m_table.constFind(QStringLiteral("en"));
    // Only the English map is searched, so a key that exists only in other languages reports
    // false.
    return en != m_table.constEnd() && en->contains(key);
}
