/*
 * Builds the project files' JSON text in one std::string as calls arrive. The begin and end calls
 * open and close containers. key and every value writer first call beforeValue, which places
 * commas from a stack of per-container flags and the after-key flag. Each end call pops the
 * innermost flag, so it must pair with an earlier begin call.
 */
#include "base/JsonWriter.h"

#include "base/NumberText.h"

void appendJsonEscaped(std::string& out, const QString& s) {
    static const char hex[] = "0123456789ABCDEF";
    for (QChar qc : s) {
        const char16_t c = qc.unicode();
        switch (c) {
        case u'"':
            out += "\\\"";
            continue;
        case u'\\':
            out += "\\\\";
            continue;
        case u'/':
            out += "\\/";
            continue;
        case u'\b':
            out += "\\b";
            continue;
        case u'\t':
            out += "\\t";
            continue;
        case u'\n':
            out += "\\n";
            continue;
        case u'\f':
            out += "\\f";
            continue;
        case u'\r':
            out += "\\r";
            continue;
        default:
            break;
        }
        if (c < 32 || c > 127) {
            // One escape per UTF-16 code unit, so characters outside the BMP
            // become their surrogate pair.
            out += "\\u";
            out += hex[(c >> 12) & 0xF];
            out += hex[(c >> 8) & 0xF];
            out += hex[(c >> 4) & 0xF];
            out += hex[c & 0xF];
        } else {
            out += char(c);
        }
    }
}

// A value that directly follows its key takes no comma, because key already placed one. Otherwise
// the innermost container's flag decides: once {"a":1 is written, key("b") finds the flag true and
// writes a comma first. A top-level value has no flag and never gets a comma.
void TJsonWriter::beforeValue() {
    if (m_afterKey) {
        m_afterKey = false;
        return;
    }
    if (!m_hasValue.empty()) {
        if (m_hasValue.back())
            m_out += ',';
        m_hasValue.back() = true;
    }
}

void TJsonWriter::beginObject() {
    beforeValue();
    m_out += '{';
    m_hasValue.push_back(false);
}

// Writes no comma; it only closes the container and drops its flag.
void TJsonWriter::endObject() {
    m_out += '}';
    m_hasValue.pop_back();
}

void TJsonWriter::beginArray() {
    beforeValue();
    m_out += '[';
    m_hasValue.push_back(false);
}

void TJsonWriter::endArray() {
    m_out += ']';
    m_hasValue.pop_back();
}

void TJsonWriter::key(std::string_view k) {
    beforeValue();
    m_out += '"';
    m_out += k;
    m_out += "\":";
    m_afterKey = true;
}

void TJsonWriter::string(const QString& s) {
    beforeValue();
    m_out += '"';
    appendJsonEscaped(m_out, s);
    m_out += '"';
}

void TJsonWriter::string(std::string_view asciiText) {
    beforeValue();
    m_out += '"';
    for (char c : asciiText) {
        if (c == '"' || c == '\\' || c == '/')
            m_out += '\\';
        m_out += c;
    }
    m_out += '"';
}

void TJsonWriter::raw(std::string_view text) {
    beforeValue();
    m_out += text;
}

QByteArray TJsonWriter::toFileBytes() const {
    QByteArray b;
    // The five extra bytes are the three of the byte-order mark and the two of CR LF.
    b.reserve(qsizetype(m_out.size()) + 5);
    b.append("\xEF\xBB\xBF", 3);
    b.append(m_out.data(), qsizetype(m_out.size()));
    b.append("\r\n", 2);
    return b;
}

void TJsonWriter::memberFloat(std::string_view k, float v) {
    key(k);
    // key left the after-key flag set, and this call clears it, so the text appended directly
    // below needs no beforeValue of its own.
    beforeValue();
    char buf[kFloatTextBufSize + 2];
    buf[0] = '"';
    char* e = formatFloatTo(buf + 1, v, 17, true);
    *e++ = '"';
    m_out.append(buf, size_t(e - buf));
}

void TJsonWriter::memberPoint(std::string_view k, float x, float y) {
    key(k);
    beforeValue();
    char buf[2 * kFloatTextBufSize + 3];
    buf[0] = '[';
    char* e = formatFloatTo(buf + 1, x, 17, true);
    *e++ = ',';
    e = formatFloatTo(e, y, 17, true);
    *e++ = ']';
    m_out.append(buf, size_t(e - buf));
}
