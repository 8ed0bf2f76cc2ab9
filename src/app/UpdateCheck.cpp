/*
 * Turns the update server's text answer into a latest version code and a checked list of catalogue
 * entries, then decides what to fetch and what to ask the user. parseUpdateAnswer splits each line
 * with splitDelimitedFields and keeps a catalogue line only when its GUID matches the pattern and
 * its address passes both safeUpdateUrl and isSameOrigin. cataloguesToFetch then compares each
 * kept entry with the installed version. Versions travel as codes (major * 10000 + minor * 100 +
 * build): versionCode and versionText convert them, and isNewerVersion compares them.
 */
#include "app/UpdateCheck.h"

#include "base/MultiLang.h"
#include "base/NumberText.h"

#include <QRegularExpression>

namespace {

// Nine digits keep every accepted number far inside an int.
constexpr int kMaxVersionDigits = 9;

// Any code unit at or below 0x20 counts as a blank, so tabs and control characters separate fields
// just as spaces do.
bool isBlank(QChar c) {
    return c.unicode() <= 0x20;
}

// Built once on first use. It matches only a whole braced GUID, so any text before or after it
// makes the catalogue line unusable.
const QRegularExpression& guidPattern() {
    static const QRegularExpression re(QStringLiteral(
        "^\\{[0-9A-Fa-f]{8}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{12}\\}$"));
    return re;
}

} // namespace

// The pattern is anchored, so "3.0" or "3.0.1b" give nothing. For example, "12.34.56" gives 12 *
// 10000 + 34 * 100 + 56 = 123456.
std::optional<int> versionCode(const QString& text) {
    static const QRegularExpression re(
        QStringLiteral("^([0-9]{1,4})\\.([0-9]{1,2})\\.([0-9]{1,2})$"));
    const auto m = re.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    return m.captured(1).toInt() * 10000 + m.captured(2).toInt() * 100 + m.captured(3).toInt();
}

QString versionText(int code) {
    return QStringLiteral("%1.%2.%3").arg(code / 10000).arg(code / 100 % 100).arg(code % 100);
}

// A running code of 0 or below never reports an update, and an equal version does not count as
// newer.
bool isNewerVersion(int latest, int running) {
    return running > 0 && running < latest;
}

std::optional<QUrl> safeUpdateUrl(const QString& text) {
    const QString t = text.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    const QUrl url(t, QUrl::StrictMode);
    if (!url.isValid() || url.isRelative() || url.scheme() != QLatin1String("https") ||
        url.host().isEmpty() || !url.userInfo().isEmpty())
        return std::nullopt;
    return url;
}

bool isSameOrigin(const QUrl& address, const QUrl& updateUrl) {
    return address.scheme() == QLatin1String("https") &&
           updateUrl.scheme() == QLatin1String("https") && !address.host().isEmpty() &&
           address.host().compare(updateUrl.host(), Qt::CaseInsensitive) == 0 &&
           address.port(443) == updateUrl.port(443);
}

QUrl downloadPageUrl(const QUrl& updateUrl) {
    QUrl page;
    page.setScheme(updateUrl.scheme());
    page.setHost(updateUrl.host());
    // port() gives -1 for an address without a port, and setting -1 leaves the page without one.
    page.setPort(updateUrl.port());
    page.setPath(QStringLiteral("/"));
    return page;
}

// For example, `a, "b""c"x ,` gives a, b"cx and an empty last field; "a,,b" gives a, an empty
// field and b; "a b" gives two fields.
QStringList splitDelimitedFields(const QString& line) {
    QStringList fields;
    const int n = int(line.size());
    int i = 0;
    auto skipBlanks = [&] {
        while (i < n && isBlank(line[i]))
            ++i;
    };
    skipBlanks();
    while (i < n) {
        QString field;
        if (line[i] == QLatin1Char('"')) {
            ++i;
            while (i < n) {
                if (line[i] == QLatin1Char('"')) {
                    if (i + 1 < n && line[i + 1] == QLatin1Char('"')) {
                        field += QLatin1Char('"');
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                field += line[i++];
            }
            // Text right after the closing quote belongs to the same field.
            while (i < n && line[i] != QLatin1Char(',') && !isBlank(line[i]))
                field += line[i++];
        } else {
            while (i < n && line[i] != QLatin1Char(',') && !isBlank(line[i]))
                field += line[i++];
        }
        fields << field;
        skipBlanks();
        if (i < n && line[i] == QLatin1Char(',')) {
            ++i;
            skipBlanks();
            if (i >= n)
                fields << QString(); // a trailing comma ends with an empty field
        }
    }
    return fields;
}

TUpdateAnswer parseUpdateAnswer(const QByteArray& body, const QUrl& updateUrl) {
    TUpdateAnswer answer;
    const QString text = QString::fromUtf8(body.left(kMaxUpdateAnswerBytes));

    static const QRegularExpression latestRe(QStringLiteral("latest=([0-9]+)"));
    const auto m = latestRe.match(text);
    // Only the first "latest=" anywhere in the text counts. More than nine digits leave latest
    // empty instead of overflowing.
    if (m.hasMatch() && m.capturedLength(1) <= kMaxVersionDigits)
        answer.latest = m.captured(1).toInt();

    int lines = 0;
    for (const QString& line : text.split(QRegularExpression(QStringLiteral("\r\n|\n|\r")))) {
        const QStringList f = splitDelimitedFields(line);
        // A catalogue line needs at least four fields: the word catalog, the GUID, the version and
        // the address.
        if (f.size() <= 3 || f[0] != QLatin1String("catalog"))
            continue;
        // Only lines that reach this point are counted, so at most kMaxCatalogueLines catalogue
        // lines are examined, whether usable or not.
        if (++lines > kMaxCatalogueLines)
            break;
        if (!guidPattern().match(f[1]).hasMatch())
            continue;
        const auto url = safeUpdateUrl(f[3]);
        if (!url || !isSameOrigin(*url, updateUrl))
            continue;
        TCatalogueEntry e;
        // The GUID is stored in upper case, so a GUID the server sends in lower or mixed case
        // gives the same key to the installed-version lookup.
        e.guid = f[1].toUpper();
        const auto v = parseInteger(f[2]);
        // A version that does not parse, or lies outside 0 .. 2147483647, becomes 0; the entry
        // itself is still kept.
        e.version = (v && *v >= 0 && *v <= 2147483647LL) ? int(*v) : 0;
        e.url = *url;
        answer.catalogues.push_back(std::move(e));
    }
    return answer;
}

std::vector<TCatalogueEntry> cataloguesToFetch(const TUpdateAnswer& answer,
                                               const TShopVersionLookup& installedVersion) {
    std::vector<TCatalogueEntry> out;
    for (const TCatalogueEntry& e : answer.catalogues) {
        // An empty lookup function treats every shop as not installed, so every entry is fetched.
        // A shop installed at an equal version is not fetched.
        const std::optional<int> have =
            installedVersion ? installedVersion(e.guid) : std::optional<int>();
        if (!have || *have < e.version)
            out.push_back(e);
    }
    return out;
}

QString newVersionQuestion(const TMultiLang& table, const QString& langId, int latest) {
    return table.getTranslation(langId, QStringLiteral("NEW_VERSION_IS_AVAILABLE1")) +
           versionText(latest) +
           table.getTranslation(langId, QStringLiteral("NEW_VERSION_IS_AVAILABLE2"));
}
