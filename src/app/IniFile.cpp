/*
 * Keeps an INI text as an ordered list of sections, each an ordered list of key/value entries,
 * with names compared case-insensitively by linear search. loadFromBytes parses the text into that
 * list, value and setValue read and change it, and toBytes writes it back in the stored order.
 * setValue adds quotes that value removes again, so blanks at either end survive a write and a
 * read.
 */
#include "app/IniFile.h"

namespace {

bool sameName(const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

} // namespace

const TIniFile::Section* TIniFile::findSection(const QString& name) const {
    for (const Section& s : m_sections) {
        if (sameName(s.name, name))
            return &s;
    }
    return nullptr;
}

TIniFile::Section& TIniFile::sectionFor(const QString& name) {
    for (Section& s : m_sections) {
        if (sameName(s.name, name))
            return s;
    }
    // A new section goes at the end, so sections keep the order in which they first appeared.
    m_sections.push_back({name, {}});
    return m_sections.back();
}

void TIniFile::loadFromBytes(const QByteArray& bytes) {
    m_sections.clear();
    QString text = QString::fromUtf8(bytes);
    // The byte-order mark is removed so that a "[" on the first line is still seen as a header.
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    Section* current = nullptr;
    // Splitting on LF alone also works for CR LF text, because trimmed() removes the CR left at
    // the end of each line.
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (const QString& raw : lines) {
        const QString line = raw.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char(';')) ||
            line.startsWith(QLatin1Char('#')))
            continue;
        if (line.startsWith(QLatin1Char('['))) {
            const qsizetype close = line.indexOf(QLatin1Char(']'));
            if (close < 0) {
                current = nullptr; // a broken header: its keys belong nowhere
                continue;
            }
            // A repeated header, even in other letter case such as [general] after [General],
            // reuses the first section, so their keys merge.
            current = &sectionFor(line.mid(1, close - 1).trimmed());
            continue;
        }
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        // An index of -1 means no "=" and 0 means an empty key; both lines are skipped, as are
        // keys before any valid header.
        if (eq <= 0 || !current)
            continue;
        const QString key = line.left(eq).trimmed();
        // Quotes are kept in the stored value and are only stripped when it is read through
        // value().
        QString value = line.mid(eq + 1).trimmed();
        bool known = false;
        for (const Entry& e : current->entries) {
            if (sameName(e.key, key))
                known = true;
        }
        // A key seen again in the same section is dropped, so the first occurrence wins.
        if (!known)
            current->entries.push_back({key, value});
    }
}

QByteArray TIniFile::toBytes() const {
    QString out;
    bool first = true;
    for (const Section& s : m_sections) {
        // The blank line goes between sections, never before the first.
        if (!first)
            out += QLatin1Char('\n');
        first = false;
        out += QLatin1Char('[') + s.name + QStringLiteral("]\n");
        for (const Entry& e : s.entries)
            out += e.key + QLatin1Char('=') + e.value + QLatin1Char('\n');
    }
    return out.toUtf8();
}

std::optional<QString> TIniFile::value(const QString& section, const QString& key) const {
    const Section* s = findSection(section);
    if (!s)
        return std::nullopt;
    for (const Entry& e : s->entries) {
        if (sameName(e.key, key)) {
            QString v = e.value;
            // For example, "\"  a \"" reads as "  a "; a lone "\"" has size 1 and is kept.
            if (v.size() >= 2 && v.startsWith(QLatin1Char('"')) && v.endsWith(QLatin1Char('"')))
                v = v.mid(1, v.size() - 2);
            return v;
        }
    }
    return std::nullopt;
}

void TIniFile::setValue(const QString& section, const QString& key, const QString& value) {
    QString v = value;
    // Line breaks become blanks before the quoting test, so "a\n" turns into "a " and is then
    // written as "\"a \"". A value "\"x\"" is written as "\"\"x\"\"" and reads back as "\"x\"".
    v.replace(QLatin1Char('\r'), QLatin1Char(' '));
    v.replace(QLatin1Char('\n'), QLatin1Char(' '));
    // Quotes keep surrounding blanks (and a quoted-looking text) intact, as
    // the reader removes one pair.
    if (v != v.trimmed() ||
        (v.size() >= 2 && v.startsWith(QLatin1Char('"')) && v.endsWith(QLatin1Char('"'))))
        v = QLatin1Char('"') + v + QLatin1Char('"');
    // Setting a value creates the section when it is missing.
    Section& target = sectionFor(section);
    for (Entry& e : target.entries) {
        if (sameName(e.key, key)) {
            e.value = v;
            return;
        }
    }
    target.entries.push_back({key, v});
}

QStringList TIniFile::sections() const {
    QStringList out;
    for (const Section& s : m_sections)
        out << s.name;
    return out;
}

QStringList TIniFile::keys(const QString& section) const {
    QStringList out;
    if (const Section* s = findSection(section)) {
        for (const Entry& e : s->entries)
            out << e.key;
    }
    return out;
}
