#pragma once

// The translation table: texts by key in thirteen languages, looked up when
// they are shown, falling back to English and then to the key itself.

#include <QHash>
#include <QString>
#include <QStringList>

class TMultiLang {
public:
    // A table holding the built-in texts.
    TMultiLang();

    // The text of key in language; English when that language has none; the
    // key itself when English has none either.
    QString getTranslation(const QString& language, const QString& key) const;
    // Sets one text (used by imports and tests).
    void setTranslation(const QString& language, const QString& key, const QString& text);
    bool hasKey(const QString& key) const;

private:
    // language code -> key -> text
    QHash<QString, QHash<QString, QString>> m_table;
};
