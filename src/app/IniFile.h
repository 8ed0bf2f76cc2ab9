#pragma once

// A small INI document: sections of "key=value" lines, looked up without
// regard to case as INI files conventionally are. Reading is lenient (lines it
// does not understand are skipped, never an error), writing keeps the order of
// sections and keys, so keys this program does not know survive a rewrite.
//
// Qt's QSettings is not used for this file: it reads "100,5" as a list of two
// values and treats a [General] section specially, both of which the options
// file has.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

class TIniFile {
public:
    // Replaces the content with the text (UTF-8, an optional byte-order mark,
    // LF or CR LF line ends). Comment lines start with ";" or "#". Of a key
    // given twice in a section the first counts.
    void loadFromBytes(const QByteArray& bytes);
    // The text: "[Section]" lines, "key=value" lines, a blank line between
    // sections, LF line ends, UTF-8.
    QByteArray toBytes() const;

    // The value as written, without surrounding blanks, and without one pair of
    // surrounding double quotes.
    std::optional<QString> value(const QString& section, const QString& key) const;
    // Sets (or adds) a value. Line breaks in it become blanks, since a value
    // is one line.
    void setValue(const QString& section, const QString& key, const QString& value);
    bool contains(const QString& section, const QString& key) const {
        return value(section, key).has_value();
    }
    QStringList sections() const;
    QStringList keys(const QString& section) const;
    void clear() { m_sections.clear(); }

private:
    struct Entry {
        QString key;
        QString value;
    };
    struct Section {
        QString name;
        std::vector<Entry> entries;
    };
    const Section* findSection(const QString& name) const;
    // The section of that name, added at the end when missing.
    Section& sectionFor(const QString& name);
    std::vector<Section> m_sections;
};
