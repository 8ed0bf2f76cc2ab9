#pragma once

// The project files' own JSON writer. General writers do not give what these
// files fix: member order, one line, "\/" for every solidus, "\u" escapes (four
// upper-case digits) for controls and everything above 127, numbers as
// strings. The output is pure ASCII; toFileBytes adds the byte-order mark and
// the closing CR LF.

#include <QByteArray>
#include <QString>
#include <string>
#include <string_view>
#include <vector>

class TJsonWriter {
public:
    TJsonWriter() { m_out.reserve(1 << 16); }

    void beginObject();
    void endObject();
    void beginArray();
    void endArray();
    // Member name inside an object; the value follows.
    void key(std::string_view k);

    void string(const QString& s);
    void string(std::string_view asciiText);
    // A number or literal written as it stands (true, false, [1.0,2.0]).
    void raw(std::string_view text);
    void boolean(bool b) { raw(b ? "true" : "false"); }
    void integer(long long v) { raw(std::to_string(v)); }

    // Convenience for members: key then value.
    void member(std::string_view k, const QString& v) { key(k), string(v); }
    void memberAscii(std::string_view k, std::string_view v) { key(k), string(v); }
    void memberRaw(std::string_view k, std::string_view v) { key(k), raw(v); }

    // Typed members in the project files' encodings.
    void memberFloat(std::string_view k, float v);          // "1.7999999523162842"
    void memberPoint(std::string_view k, float x, float y); // [10.0,0.5]
    // Direct access for writers that append pre-checked text.
    std::string& buffer() { return m_out; }

    const std::string& text() const { return m_out; }
    // UTF-8 byte-order mark, the text, CR LF.
    QByteArray toFileBytes() const;

private:
    void beforeValue();
    std::string m_out;
    // Per open container: whether a value was written already.
    std::vector<bool> m_hasValue;
    bool m_afterKey = false;
};

// JSON string escaping of the project files (without the quotes).
void appendJsonEscaped(std::string& out, const QString& s);
