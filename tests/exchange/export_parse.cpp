/*
 * Reads exported SVG and DXF bytes back into plain structures that tests can query. readSvg keeps
 * the root element's name, namespace, attributes in order and namespace prefixes, plus the text of
 * a top-level desc, the number of top-level groups, and each element directly inside such a group.
 * readDxf checks the line format first, splits the text into code and value groups, then walks
 * them as sections, keeping header variables, tables with their heads, and entities. A failure
 * returns the structure with ok false and a reason. The Record and Dxf lookups search these
 * vectors in file order.
 */
#include "export_parse.h"

#include <QXmlStreamReader>
#include <charconv>

namespace parse {

// Counts only the elements collected directly inside top-level groups, matched by local name.
int Svg::count(const char* name) const {
    int n = 0;
    for (const SvgElement& e : shapes)
        n += e.name == QLatin1String(name);
    return n;
}

Svg readSvg(const QByteArray& bytes) {
    Svg svg;
    QXmlStreamReader r(bytes);
    // depth counts open elements: 1 is the root, 2 its children, 3 the children of a top-level
    // child.
    int depth = 0;
    bool inGroup = false;
    while (!r.atEnd()) {
        r.readNext();
        if (r.isStartElement()) {
            ++depth;
            if (depth == 1) {
                svg.rootName = r.name().toString();
                svg.rootNamespace = r.namespaceUri().toString();
                for (const QXmlStreamAttribute& a : r.attributes()) {
                    svg.rootAttrs.insert(a.qualifiedName().toString(), a.value().toString());
                    svg.rootAttrOrder.push_back(a.qualifiedName().toString());
                }
                for (const QXmlStreamNamespaceDeclaration& d : r.namespaceDeclarations())
                    svg.nsPrefixes.push_back(d.prefix().toString());
            } else if (depth == 2 && r.name() == QLatin1String("desc")) {
                // readElementText consumes the end tag too, so no end-element event follows and
                // depth is stepped back here.
                svg.desc = r.readElementText();
                --depth;
            } else if (depth == 2 && r.name() == QLatin1String("g")) {
                ++svg.groupCount;
                inGroup = true;
            } else if (depth == 3 && inGroup) {
                SvgElement e;
                e.name = r.name().toString();
                for (const QXmlStreamAttribute& a : r.attributes())
                    e.attrs.insert(a.qualifiedName().toString(), a.value().toString());
                svg.shapes.push_back(e);
            }
        } else if (r.isEndElement()) {
            // Closing any top-level child ends group membership before depth drops.
            if (depth == 2)
                inGroup = false;
            --depth;
        }
    }
    // A malformed document still returns what was read before the error, with ok false.
    svg.ok = !r.hasError();
    svg.error = r.errorString();
    return svg;
}

std::vector<std::string> Record::all(int code) const {
    std::vector<std::string> r;
    for (const Group& g : groups) {
        if (g.code == code)
            r.push_back(g.value);
    }
    return r;
}

std::optional<std::string> Record::first(int code) const {
    for (const Group& g : groups) {
        if (g.code == code)
            return g.value;
    }
    return std::nullopt;
}

double Record::num(int code) const {
    const auto v = first(code);
    // A missing code gives NaN, so callers can test for absence without an optional.
    return v ? std::stod(*v) : std::numeric_limits<double>::quiet_NaN();
}

const std::vector<Record>* Dxf::table(const std::string& name) const {
    for (const auto& [n, entries] : tables) {
        if (n == name)
            return &entries;
    }
    return nullptr;
}

const std::vector<Group>* Dxf::tableHead(const std::string& name) const {
    for (const auto& [n, head] : tableHeads) {
        if (n == name)
            return &head;
    }
    return nullptr;
}

// Every variable of that name is tried in file order, and the first group with the code is
// returned.
std::optional<std::string> Dxf::headerValue(const std::string& var, int code) const {
    for (const auto& [name, groups] : header) {
        if (name != var)
            continue;
        for (const Group& g : groups) {
            if (g.code == code)
                return g.value;
        }
    }
    return std::nullopt;
}

std::vector<const Record*> Dxf::entitiesOf(const std::string& type) const {
    std::vector<const Record*> r;
    for (const Record& e : entities) {
        if (e.type == type)
            r.push_back(&e);
    }
    return r;
}

Dxf readDxf(const QByteArray& bytes) {
    Dxf d;
    // Marks the result failed and returns a copy, so each check can return it directly.
    auto fail = [&d](const QString& why) {
        d.ok = false;
        d.error = why;
        return d;
    };
    std::vector<std::string> lines;
    qsizetype pos = 0;
    // Every line, the last one included, must end with CR LF; the stored text drops both
    // characters.
    while (pos < bytes.size()) {
        const qsizetype nl = bytes.indexOf('\n', pos);
        if (nl < 0)
            return fail(QStringLiteral("last line has no line end"));
        // nl == pos is a bare LF with no room for a CR, and this check also guards the nl - 1
        // index.
        if (nl == pos || bytes[nl - 1] != '\r')
            return fail(QStringLiteral("line %1 does not end with CR LF").arg(lines.size() + 1));
        lines.emplace_back(bytes.constData() + pos, size_t(nl - 1 - pos));
        pos = nl + 1;
    }
    // A single byte above 127 fails the whole file, even inside a value.
    for (char c : bytes) {
        if (static_cast<unsigned char>(c) > 127)
            return fail(QStringLiteral("text is not ASCII"));
    }
    if (lines.size() % 2 != 0)
        return fail(QStringLiteral("odd number of lines"));
    // Lines pair up as a group code and then its value; leading spaces on the code are allowed, so
    // "  10" reads as 10, but trailing text such as "10a" fails.
    for (size_t i = 0; i < lines.size(); i += 2) {
        int code = 0;
        std::string c = lines[i];
        while (!c.empty() && c.front() == ' ')
            c.erase(c.begin());
        const auto r = std::from_chars(c.data(), c.data() + c.size(), code);
        if (r.ec != std::errc() || r.ptr != c.data() + c.size())
            return fail(QStringLiteral("group code %1 is not an integer")
                            .arg(QString::fromStdString(lines[i])));
        d.groups.push_back({code, lines[i + 1]});
    }
    // Sections.
    const auto& g = d.groups;
    size_t i = 0;
    // True when group k is a code-0 marker with exactly that value.
    auto isZero = [&](size_t k, const char* v) { return g[k].code == 0 && g[k].value == v; };
    while (i < g.size()) {
        // Code 999 groups between sections are kept as comments; inside a section they are read
        // like any other group.
        if (g[i].code == 999) {
            d.comments.push_back(g[i].value);
            ++i;
            continue;
        }
        if (isZero(i, "EOF")) {
            // EOF is accepted only as the very last group.
            if (i + 1 != g.size())
                return fail(QStringLiteral("groups after EOF"));
            d.ok = true;
            return d;
        }
        // Anything else must be SECTION followed by a code-2 name.
        if (!isZero(i, "SECTION") || i + 1 >= g.size() || g[i + 1].code != 2)
            return fail(QStringLiteral("expected a section at group %1").arg(i));
        const std::string name = g[i + 1].value;
        d.sectionNames.push_back(name);
        i += 2;
        std::vector<Record> records;
        while (i < g.size() && !isZero(i, "ENDSEC")) {
            // A header variable starts at code 9 and takes every following group up to the next
            // variable or a code-0 marker such as ENDSEC.
            if (name == "HEADER") {
                if (g[i].code != 9)
                    return fail(QStringLiteral("header group %1 is not a variable").arg(i));
                std::pair<std::string, std::vector<Group>> var{g[i].value, {}};
                ++i;
                while (i < g.size() && g[i].code != 9 && g[i].code != 0)
                    var.second.push_back(g[i++]);
                d.header.push_back(var);
                continue;
            }
            // Outside the header, each record starts at a code-0 type and runs to the next code-0
            // group.
            if (g[i].code != 0)
                return fail(QStringLiteral("record without type at group %1").arg(i));
            Record rec;
            rec.type = g[i].value;
            ++i;
            while (i < g.size() && g[i].code != 0)
                rec.groups.push_back(g[i++]);
            records.push_back(rec);
        }
        // Running out of groups before ENDSEC fails.
        if (i >= g.size())
            return fail(QStringLiteral("section %1 has no end").arg(QString::fromStdString(name)));
        ++i; // ENDSEC
        // Only ENTITIES and TABLES keep their records; any other section leaves just its name in
        // sectionNames.
        if (name == "ENTITIES") {
            d.entities = records;
        } else if (name == "TABLES") {
            // k walks a TABLE, its entries and its ENDTAB; the loop's own ++k then steps past
            // ENDTAB to the next TABLE.
            for (size_t k = 0; k < records.size(); ++k) {
                if (records[k].type != "TABLE")
                    return fail(QStringLiteral("table entry outside a table"));
                const std::string tname = records[k].first(2).value_or("");
                std::vector<Record> entries;
                ++k;
                while (k < records.size() && records[k].type != "ENDTAB")
                    entries.push_back(records[k++]);
                if (k >= records.size())
                    return fail(QStringLiteral("table without ENDTAB"));
                d.tables.emplace_back(tname, entries);
                // The TABLE record sits just before its entries: with TABLE at 0, two entries and
                // ENDTAB at 3, 3 - 2 - 1 = 0, so the TABLE's groups become the head.
                d.tableHeads.emplace_back(tname, records[k - entries.size() - 1].groups);
            }
        }
    }
    // The groups ran out without an EOF marker.
    return fail(QStringLiteral("no EOF"));
}

} // namespace parse
