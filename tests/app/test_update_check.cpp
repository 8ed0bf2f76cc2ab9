// Reading the update server's answer: versions, catalogue lines, the address
// rules and the options entry that switches the check on.

#include "app/Options.h"
#include "app/UpdateCheck.h"
#include "base/MultiLang.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

const QUrl kUpdateUrl(QStringLiteral("https://upd.example.com/pm/versions.txt"));
const QString kGuidA = QStringLiteral("{084540F9-99A5-440F-9553-56AC2390CBA8}");
const QString kGuidB = QStringLiteral("{4C6226AA-8A06-47D8-B4AB-3AEDFB5857A6}");
const QString kGuidC = QStringLiteral("{11111111-2222-3333-4444-555555555555}");

struct VersionCase {
    const char* text;
    int code; // -1: not a version
};

TEST(UpdateVersion, TextAndCodeFollowMajorMinorBuild) {
    const VersionCase cases[] = {
        {"3.0.0", 30000}, {"3.0.1", 30001}, {"10.2.15", 100215}, {"0.0.1", 1},
        {"3.0", -1},      {"3.100.0", -1},  {"3.0.0.1", -1},     {"a.b.c", -1},
        {"", -1},         {" 3.0.0", -1},   {"-3.0.0", -1},
    };
    for (const VersionCase& c : cases) {
        const auto code = versionCode(QString::fromLatin1(c.text));
        EXPECT_EQ(code.value_or(-1), c.code) << c.text;
        if (code) {
            EXPECT_EQ(versionText(*code), QString::fromLatin1(c.text)) << c.text;
        }
    }
    EXPECT_EQ(versionCode(QStringLiteral("3.0.0")), kRunningVersionCode);
}

TEST(UpdateVersion, OnlyALaterVersionIsAnnounced) {
    EXPECT_FALSE(isNewerVersion(30000));
    EXPECT_TRUE(isNewerVersion(30001));
    EXPECT_FALSE(isNewerVersion(29999));
    EXPECT_FALSE(isNewerVersion(50000, 0)); // an unknown running version announces nothing
}

TEST(UpdateVersion, TheQuestionPutsTheVersionBetweenItsTwoParts) {
    const TMultiLang table;
    EXPECT_EQ(newVersionQuestion(table, QStringLiteral("en"), 30001),
              QStringLiteral("A newer version of Pelmora v3.0.1 is available. Do you want to "
                             "open the download page?"));
}

struct UrlCase {
    const char* text;
    bool safe;
};

TEST(UpdateAddress, OnlyHttpsAddressesWithAHostAndNoPasswordAreUsed) {
    const UrlCase cases[] = {
        {"https://upd.example.com/pm/versions.txt", true},
        {"  https://upd.example.com/v.txt  ", true},
        {"https://127.0.0.1:8443/v.txt", true},
        {"HTTPS://upd.example.com/v.txt", true},
        {"http://upd.example.com/v.txt", false},
        {"ftp://upd.example.com/v.txt", false},
        {"file:///etc/passwd", false},
        {"upd.example.com/v.txt", false},
        {"//upd.example.com/v.txt", false},
        {"https://", false},
        {"https:///v.txt", false},
        {"https://user:secret@upd.example.com/v.txt", false},
        {"https://user@upd.example.com/v.txt", false},
        {"https://upd example.com/v.txt", false},
        {"", false},
    };
    for (const UrlCase& c : cases)
        EXPECT_EQ(safeUpdateUrl(QString::fromLatin1(c.text)).has_value(), c.safe) << c.text;
}

TEST(UpdateAddress, CataloguesMustComeFromTheUpdateServersOrigin) {
    auto same = [](const char* text) {
        return isSameOrigin(QUrl(QString::fromLatin1(text)), kUpdateUrl);
    };
    EXPECT_TRUE(same("https://upd.example.com/shops/a.ctlg"));
    EXPECT_TRUE(same("https://UPD.example.com/a.ctlg"));
    EXPECT_TRUE(same("https://upd.example.com:443/a.ctlg"));
    EXPECT_FALSE(same("https://upd.example.com:8443/a.ctlg"));
    EXPECT_FALSE(same("http://upd.example.com/a.ctlg"));
    EXPECT_FALSE(same("https://upd.example.com.evil.net/a.ctlg"));
    EXPECT_FALSE(same("https://example.com/a.ctlg"));
    EXPECT_EQ(downloadPageUrl(kUpdateUrl), QUrl(QStringLiteral("https://upd.example.com/")));
    EXPECT_EQ(downloadPageUrl(QUrl(QStringLiteral("https://h.example:8443/x/y"))),
              QUrl(QStringLiteral("https://h.example:8443/")));
}

struct FieldsCase {
    const char* line;
    QStringList fields;
};

TEST(UpdateAnswer, LinesSplitAtCommasAndBlanksWithQuotesGrouping) {
    const FieldsCase cases[] = {
        {"catalog,{A},3,https://h/x", {"catalog", "{A}", "3", "https://h/x"}},
        {"catalog {A} 3 https://h/x", {"catalog", "{A}", "3", "https://h/x"}},
        {"catalog, {A} ,\t3,https://h/x", {"catalog", "{A}", "3", "https://h/x"}},
        {"\"a b\",c", {"a b", "c"}},
        {"\"say \"\"hi\"\"\",x", {"say \"hi\"", "x"}},
        {"a,,b", {"a", "", "b"}},
        {"a,", {"a", ""}},
        {"  a  ", {"a"}},
        {"", {}},
        {"\"unclosed, still one", {"unclosed, still one"}},
    };
    for (const FieldsCase& c : cases)
        EXPECT_EQ(splitDelimitedFields(QString::fromUtf8(c.line)), c.fields) << c.line;
}

TEST(UpdateAnswer, TheLatestNumberIsReadStrictly) {
    struct Case {
        const char* body;
        int latest; // -1: none
    };
    const Case cases[] = {
        {"latest=30001\n", 30001},
        {"version list\r\nlatest=30102\r\n", 30102},
        {"latest=30000", 30000},
        {"latest=\n", -1},
        {"latest=abc\n", -1},
        {"latest=99999999999\n", -1},  // longer than any version number
        {"latest=\xEF\xBC\x93\n", -1}, // a full-width digit is no digit
        {"nothing here\n", -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(parseUpdateAnswer(QByteArray(c.body), kUpdateUrl).latest.value_or(-1), c.latest)
            << c.body;
}

TEST(UpdateAnswer, OnlyWellFormedCatalogueLinesOnTheSameOriginAreKept) {
    const QByteArray body =
        "latest=30000\r\n"
        "catalog,{084540f9-99a5-440f-9553-56ac2390cba8},5,https://upd.example.com/c/a.ctlg\r\n"
        "catalog,not-a-guid,1,https://upd.example.com/c/x.ctlg\r\n"
        "catalog,{4C6226AA-8A06-47D8-B4AB-3AEDFB5857A6},2,https://evil.example.net/b.ctlg\r\n"
        "catalog,{4C6226AA-8A06-47D8-B4AB-3AEDFB5857A6},2,http://upd.example.com/b.ctlg\r\n"
        "catalog,{4C6226AA-8A06-47D8-B4AB-3AEDFB5857A6},2,https://upd.example.com:444/b.ctlg\r\n"
        "catalog,{11111111-2222-3333-4444-555555555555},new,\"https://upd.example.com/c/c.ctlg\"\n"
        "catalog,{11111111-2222-3333-4444-555555555555},3\n"
        "Catalog,{11111111-2222-3333-4444-555555555555},3,https://upd.example.com/c/d.ctlg\n"
        "shop,{11111111-2222-3333-4444-555555555555},3,https://upd.example.com/c/e.ctlg\n";
    const TUpdateAnswer a = parseUpdateAnswer(body, kUpdateUrl);
    ASSERT_EQ(a.catalogues.size(), 2u);
    EXPECT_EQ(a.catalogues[0].guid, kGuidA); // written upper case
    EXPECT_EQ(a.catalogues[0].version, 5);
    EXPECT_EQ(a.catalogues[0].url, QUrl(QStringLiteral("https://upd.example.com/c/a.ctlg")));
    EXPECT_EQ(a.catalogues[1].guid, kGuidC);
    EXPECT_EQ(a.catalogues[1].version, 0); // unreadable version
}

TEST(UpdateAnswer, AnOversizedAnswerIsReadOnlyUpToTheCap) {
    QByteArray body(int(kMaxUpdateAnswerBytes), ' ');
    body += "latest=40000\n";
    EXPECT_FALSE(parseUpdateAnswer(body, kUpdateUrl).latest);

    QByteArray many;
    for (int i = 0; i < kMaxCatalogueLines + 20; ++i)
        many += "catalog," + kGuidA.toLatin1() + ",1,https://upd.example.com/a.ctlg\n";
    EXPECT_EQ(int(parseUpdateAnswer(many, kUpdateUrl).catalogues.size()), kMaxCatalogueLines);
}

TEST(UpdateAnswer, MissingOrOlderShopCataloguesAreFetched) {
    TUpdateAnswer a;
    const QUrl u(QStringLiteral("https://upd.example.com/x.ctlg"));
    a.catalogues = {{kGuidA, 5, u}, {kGuidB, 3, u}, {kGuidC, 1, u}};
    const auto installed = [](const QString& guid) -> std::optional<int> {
        if (guid == kGuidA)
            return 5; // same version: nothing to do
        if (guid == kGuidB)
            return 1; // older
        return std::nullopt;
    };
    std::vector<QString> guids;
    for (const TCatalogueEntry& e : cataloguesToFetch(a, installed))
        guids.push_back(e.guid);
    EXPECT_EQ(guids, (std::vector<QString>{kGuidB, kGuidC}));
    EXPECT_EQ(cataloguesToFetch(a, {}).size(), 3u);
}

TEST(UpdateOptions, TheUpdateAddressIsEmptyByDefaultAndKeptInTheOptionsFile) {
    TPM_Options defaults;
    EXPECT_TRUE(defaults.FUpdateURL.isEmpty());
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("pm_options.ini"));
    TPM_Options o;
    TMainWindowIniSettings w;
    o.FUpdateURL = QStringLiteral("https://upd.example.com/pm/versions.txt");
    saveOptionsFile(file, o, w);
    TPM_Options back;
    TMainWindowIniSettings wb;
    EXPECT_TRUE(loadOptionsFile(file, back, wb).problems.isEmpty());
    EXPECT_EQ(back.FUpdateURL, o.FUpdateURL);
}

} // namespace
