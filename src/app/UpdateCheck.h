#pragma once

// The check for a newer version and for updated shop catalogues.
//
// The update server's answer is outside input. It is read strictly: only the
// "latest=" number and the "catalog" lines are taken from it, a catalogue
// address is used only when it is HTTPS on the update server's own host and
// port, and nothing else of the answer ever reaches the user. The request
// itself lives with the window code (Qt Network); this unit only decides.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <functional>
#include <optional>
#include <vector>

class TMultiLang;

// The running version "3.0.0" as major * 10000 + minor * 100 + build.
inline constexpr int kRunningVersionCode = 30000;
// The first check comes shortly after start-up, then one a day.
inline constexpr int kUpdateFirstDelayMs = 3000;
inline constexpr int kUpdateIntervalMs = 86400000;
// Size caps: the versions answer is a few lines; a shop catalogue carries
// pictures but stays far below this.
inline constexpr qint64 kMaxUpdateAnswerBytes = 64 * 1024;
inline constexpr qint64 kMaxCatalogueBytes = 16 * 1024 * 1024;
// At most this many catalogue lines of one answer are looked at.
inline constexpr int kMaxCatalogueLines = 100;

// "3.0.1" -> 30001; nothing for a text that is not three numbers with the
// minor and build parts below 100.
std::optional<int> versionCode(const QString& text);
// 30001 -> "3.0.1".
QString versionText(int code);
// A newer version is announced: the running version is above 0 and below it.
bool isNewerVersion(int latest, int running = kRunningVersionCode);

// The address when it is an absolute https address with a host and without a
// user name or password; nothing otherwise (also for an empty text).
std::optional<QUrl> safeUpdateUrl(const QString& text);
// The address is https on the same host and port as the update address.
bool isSameOrigin(const QUrl& address, const QUrl& updateUrl);
// The download page: the root of the update server ("https://host/").
QUrl downloadPageUrl(const QUrl& updateUrl);

// One line of fields separated by commas and blanks; double quotes group a
// field (a doubled quote inside stands for one quote).
QStringList splitDelimitedFields(const QString& line);

struct TCatalogueEntry {
    QString guid; // registry form, upper case
    int version = 0;
    QUrl url;
};

struct TUpdateAnswer {
    std::optional<int> latest;               // the "latest=" number when readable
    std::vector<TCatalogueEntry> catalogues; // only the usable lines, in order
};

// Reads an answer (at most kMaxUpdateAnswerBytes are looked at). Catalogue
// lines whose GUID is not a GUID or whose address is not on the update
// server's origin are left out.
TUpdateAnswer parseUpdateAnswer(const QByteArray& body, const QUrl& updateUrl);

// The installed version of a shop catalogue, or nothing when the shop is not
// installed.
using TShopVersionLookup = std::function<std::optional<int>(const QString& guid)>;
// The catalogues to fetch: shops not installed, or installed in a lower version.
std::vector<TCatalogueEntry> cataloguesToFetch(const TUpdateAnswer& answer,
                                               const TShopVersionLookup& installedVersion);

// The question shown for a newer version.
QString newVersionQuestion(const TMultiLang& table, const QString& langId, int latest);
