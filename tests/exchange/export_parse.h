#pragma once

// Readers for the tests: an exported SVG parsed with QXmlStreamReader and a
// DXF file split into its group codes, sections, table entries and entities.

#include <QByteArray>
#include <QMap>
#include <QString>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

// Readable QString values in test failures.
inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}

namespace parse {

struct SvgElement {
    QString name;
    QMap<QString, QString> attrs;
    QString attr(const char* n) const { return attrs.value(QLatin1String(n)); }
    double num(const char* n) const { return attrs.value(QLatin1String(n)).toDouble(); }
};

struct Svg {
    bool ok = false;
    QString error;
    QString rootName;
    QString rootNamespace;
    QMap<QString, QString> rootAttrs;   // plain attributes, in any order
    std::vector<QString> rootAttrOrder; // their order in the file
    std::vector<QString> nsPrefixes;    // declared prefixes ("" for the default)
    QString desc;
    int groupCount = 0;
    std::vector<SvgElement> shapes; // the elements inside the one "g"
    int count(const char* name) const;
};
Svg readSvg(const QByteArray& bytes);

struct Group {
    int code = 0;
    std::string value;
};

// One entity or table entry: the groups from its "0" line to the next.
struct Record {
    std::string type;
    std::vector<Group> groups; // without the leading "0" group
    // The values of every group with this code, in order.
    std::vector<std::string> all(int code) const;
    // The first value of the code, or nothing.
    std::optional<std::string> first(int code) const;
    double num(int code) const;
    bool has(int code) const { return first(code).has_value(); }
};

struct Dxf {
    bool ok = false;
    QString error;
    std::vector<Group> groups;
    std::vector<std::string> comments; // 999 values
    std::vector<std::string> sectionNames;
    // Header variables: name -> groups that follow it.
    std::vector<std::pair<std::string, std::vector<Group>>> header;
    // Tables: name -> entries; and the table's own head groups.
    std::vector<std::pair<std::string, std::vector<Record>>> tables;
    std::vector<std::pair<std::string, std::vector<Group>>> tableHeads;
    std::vector<Record> entities;

    const std::vector<Record>* table(const std::string& name) const;
    const std::vector<Group>* tableHead(const std::string& name) const;
    std::optional<std::string> headerValue(const std::string& var, int code) const;
    std::vector<const Record*> entitiesOf(const std::string& type) const;
};
// Reads the file; fails (ok false, error set) unless every line ends with
// CR LF, codes and values alternate, every code is an integer and the text
// is ASCII.
Dxf readDxf(const QByteArray& bytes);

} // namespace parse
