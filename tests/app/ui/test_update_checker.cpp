// The update check against a local HTTPS server with a certificate made for
// the test and trusted only by the checker under test.

#include "app/ui/UpdateChecker.h"

#include <QFile>
#include <QHash>
#include <QProcess>
#include <QSignalSpy>
#include <QSslKey>
#include <QSslSocket>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <memory>

namespace {

struct TRoute {
    int status = 200;
    QByteArray body;
    bool announceLength = true;
    QByteArray extraHeaders;
};

TRoute route(int status, const QByteArray& body, bool announceLength = true,
             const QByteArray& extraHeaders = {}) {
    return TRoute{status, body, announceLength, extraHeaders};
}

// A one-request-per-connection HTTPS server on 127.0.0.1.
class TTestHttpsServer : public QTcpServer {
public:
    TTestHttpsServer(const QSslCertificate& cert, const QSslKey& key) : m_cert(cert), m_key(key) {}
    QHash<QString, TRoute> routes;
    QStringList requested;

    QString url(const QString& path, const QString& host = QStringLiteral("127.0.0.1")) const {
        return QStringLiteral("https://%1:%2%3").arg(host).arg(serverPort()).arg(path);
    }

protected:
    void incomingConnection(qintptr descriptor) override {
        auto* s = new QSslSocket(this);
        if (!s->setSocketDescriptor(descriptor)) {
            delete s;
            return;
        }
        s->setLocalCertificate(m_cert);
        s->setPrivateKey(m_key);
        auto request = std::make_shared<QByteArray>();
        connect(s, &QSslSocket::readyRead, s, [this, s, request] {
            *request += s->readAll();
            if (!request->contains("\r\n\r\n"))
                return;
            const QList<QByteArray> first = request->left(request->indexOf("\r\n")).split(' ');
            const QString path = first.size() > 1 ? QString::fromLatin1(first[1]) : QString();
            requested << path;
            const TRoute r = routes.value(path, route(404, "not here"));
            QByteArray head = "HTTP/1.1 " + QByteArray::number(r.status) + " X\r\n" +
                              "Content-Type: text/plain\r\nConnection: close\r\n" + r.extraHeaders;
            if (r.announceLength)
                head += "Content-Length: " + QByteArray::number(r.body.size()) + "\r\n";
            s->write(head + "\r\n" + r.body);
            s->disconnectFromHost();
        });
        connect(s, &QSslSocket::disconnected, s, &QObject::deleteLater);
        s->startServerEncryption();
    }

private:
    QSslCertificate m_cert;
    QSslKey m_key;
};

class UpdateCheck : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        s_dir = new QTemporaryDir;
        const QString openssl = QStandardPaths::findExecutable(QStringLiteral("openssl"));
        if (openssl.isEmpty() || !QSslSocket::supportsSsl())
            return;
        const QString key = s_dir->filePath(QStringLiteral("key.pem"));
        const QString cert = s_dir->filePath(QStringLiteral("cert.pem"));
        QProcess p;
        p.start(openssl, {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"),
                          QStringLiteral("ec"), QStringLiteral("-pkeyopt"),
                          QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes"),
                          QStringLiteral("-keyout"), key, QStringLiteral("-out"), cert,
                          QStringLiteral("-days"), QStringLiteral("2"), QStringLiteral("-subj"),
                          QStringLiteral("/CN=127.0.0.1"), QStringLiteral("-addext"),
                          QStringLiteral("subjectAltName=IP:127.0.0.1,DNS:localhost")});
        if (!p.waitForFinished(30000) || p.exitCode() != 0)
            return;
        QFile kf(key), cf(cert);
        if (!kf.open(QIODevice::ReadOnly) || !cf.open(QIODevice::ReadOnly))
            return;
        s_key = new QSslKey(kf.readAll(), QSsl::Ec);
        s_cert = new QSslCertificate(cf.readAll());
    }
    static void TearDownTestSuite() {
        delete s_key;
        delete s_cert;
        delete s_dir;
        s_key = nullptr;
        s_cert = nullptr;
        s_dir = nullptr;
    }

    void SetUp() override {
        if (!s_cert || s_cert->isNull() || !s_key || s_key->isNull())
            GTEST_SKIP() << "openssl or TLS support is missing";
        server = std::make_unique<TTestHttpsServer>(*s_cert, *s_key);
        ASSERT_TRUE(server->listen(QHostAddress::LocalHost));
        checker.addTrustedCertificates({*s_cert});
        checker.setTransferTimeoutMs(5000);
        checker.onNewerVersion = [this](int v) { announced << v; };
    }

    // Runs one check to its end.
    void runCheck(const QString& path = QStringLiteral("/versions.txt")) {
        ASSERT_TRUE(checker.setUpdateUrl(server->url(path)));
        QSignalSpy done(&checker, &TUpdateChecker::checkFinished);
        checker.checkNow();
        ASSERT_TRUE(done.wait(15000));
    }

    static inline QTemporaryDir* s_dir = nullptr;
    static inline QSslKey* s_key = nullptr;
    static inline QSslCertificate* s_cert = nullptr;
    std::unique_ptr<TTestHttpsServer> server;
    TUpdateChecker checker;
    QList<int> announced;
};

TEST_F(UpdateCheck, ANewerVersionIsAnnouncedAndTheNextCheckIsADayLater) {
    server->routes[QStringLiteral("/versions.txt")] = route(200, "latest=30001\r\n");
    runCheck();
    EXPECT_EQ(announced, QList<int>{30001});
    EXPECT_TRUE(checker.timer()->isActive());
    EXPECT_EQ(checker.timer()->interval(), kUpdateIntervalMs);
    EXPECT_FALSE(checker.isChecking());
}

TEST_F(UpdateCheck, TheRunningVersionIsNotAnnounced) {
    server->routes[QStringLiteral("/versions.txt")] = route(200, "latest=30000\r\n");
    runCheck();
    EXPECT_TRUE(announced.isEmpty());
    EXPECT_EQ(server->requested, QStringList{QStringLiteral("/versions.txt")});
}

TEST_F(UpdateCheck, AnAnswerUpToTheSizeCapIsRead) {
    QByteArray full = "latest=30001\n";
    full += QByteArray(int(kMaxUpdateAnswerBytes) - full.size(), 'x');
    server->routes[QStringLiteral("/full")] = route(200, full);
    server->routes[QStringLiteral("/full-unannounced")] = route(200, full, false);
    for (const char* path : {"/full", "/full-unannounced"}) {
        announced.clear();
        runCheck(QString::fromLatin1(path));
        EXPECT_EQ(announced, QList<int>{30001}) << path;
    }
}

TEST_F(UpdateCheck, EveryFailureIsSilent) {
    const QByteArray newer = "latest=30001\n";
    QByteArray big = newer + QByteArray(int(kMaxUpdateAnswerBytes), 'x');
    server->routes[QStringLiteral("/status500")] = route(500, newer);
    server->routes[QStringLiteral("/big")] = route(200, big);
    server->routes[QStringLiteral("/big-unannounced")] = route(200, big, false);
    server->routes[QStringLiteral("/elsewhere")] =
        route(302, {}, true, "Location: https://localhost:1/versions.txt\r\n");
    for (const char* path : {"/missing", "/status500", "/big", "/big-unannounced", "/elsewhere"}) {
        announced.clear();
        runCheck(QString::fromLatin1(path));
        EXPECT_TRUE(announced.isEmpty()) << path;
        EXPECT_EQ(checker.timer()->interval(), kUpdateIntervalMs) << path;
    }
}

TEST_F(UpdateCheck, AServerWithoutATrustedCertificateIsNotBelieved) {
    server->routes[QStringLiteral("/versions.txt")] = route(200, "latest=30001\n");
    TUpdateChecker stranger;
    QList<int> seen;
    stranger.onNewerVersion = [&](int v) { seen << v; };
    ASSERT_TRUE(stranger.setUpdateUrl(server->url(QStringLiteral("/versions.txt"))));
    QSignalSpy done(&stranger, &TUpdateChecker::checkFinished);
    stranger.checkNow();
    ASSERT_TRUE(done.wait(15000));
    EXPECT_TRUE(seen.isEmpty());
}

TEST_F(UpdateCheck, CataloguesAreFetchedOnlyFromTheUpdateServerAndOnlyWhenNeeded) {
    const QByteArray answer =
        "latest=30000\n"
        "catalog,{084540F9-99A5-440F-9553-56AC2390CBA8},2," +
        server->url(QStringLiteral("/a.ctlg")).toLatin1() +
        "\n"
        "catalog,{4C6226AA-8A06-47D8-B4AB-3AEDFB5857A6},1," +
        server->url(QStringLiteral("/b.ctlg"), QStringLiteral("localhost")).toLatin1() +
        "\n"
        "catalog,{11111111-2222-3333-4444-555555555555},4," +
        server->url(QStringLiteral("/c.ctlg")).toLatin1() +
        "\n"
        "catalog,{22222222-2222-3333-4444-555555555555},1," +
        server->url(QStringLiteral("/broken.ctlg")).toLatin1() + "\n";
    server->routes[QStringLiteral("/versions.txt")] = route(200, answer);
    server->routes[QStringLiteral("/a.ctlg")] = route(200, "shop a");
    server->routes[QStringLiteral("/b.ctlg")] = route(200, "shop b");
    server->routes[QStringLiteral("/c.ctlg")] = route(200, "shop c");
    server->routes[QStringLiteral("/broken.ctlg")] = route(200, "not a catalogue");
    checker.shopVersion = [](const QString& guid) -> std::optional<int> {
        if (guid == QStringLiteral("{11111111-2222-3333-4444-555555555555}"))
            return 4;
        return std::nullopt;
    };
    QStringList imported;
    checker.importCatalogue = [&](const TCatalogueEntry& e, const QByteArray& bytes) {
        if (bytes == "not a catalogue")
            throw std::runtime_error("unreadable catalogue");
        imported << e.guid + QLatin1Char('=') + QString::fromLatin1(bytes);
        return true;
    };
    QList<int> counts;
    checker.onCataloguesImported = [&](int n) { counts << n; };
    runCheck();
    EXPECT_EQ(imported,
              QStringList{QStringLiteral("{084540F9-99A5-440F-9553-56AC2390CBA8}=shop a")});
    EXPECT_EQ(counts, QList<int>{1});
    EXPECT_EQ(server->requested,
              (QStringList{QStringLiteral("/versions.txt"), QStringLiteral("/a.ctlg"),
                           QStringLiteral("/broken.ctlg")}));
}

TEST_F(UpdateCheck, WithoutACatalogueImporterNoCatalogueIsFetched) {
    server->routes[QStringLiteral("/versions.txt")] =
        route(200, "latest=30000\ncatalog,{084540F9-99A5-440F-9553-56AC2390CBA8},2," +
                       server->url(QStringLiteral("/a.ctlg")).toLatin1() + "\n");
    runCheck();
    EXPECT_EQ(server->requested, QStringList{QStringLiteral("/versions.txt")});
}

TEST_F(UpdateCheck, APlainHttpAddressSwitchesTheCheckOff) {
    EXPECT_FALSE(checker.setUpdateUrl(
        QStringLiteral("http://127.0.0.1:%1/versions.txt").arg(server->serverPort())));
    EXPECT_FALSE(checker.isEnabled());
    checker.start();
    EXPECT_FALSE(checker.timer()->isActive());
    checker.checkNow();
    QTest::qWait(200);
    EXPECT_TRUE(server->requested.isEmpty());
    EXPECT_FALSE(checker.isChecking());
}

TEST_F(UpdateCheck, TheTimerWaitsThreeSecondsBeforeTheFirstCheck) {
    ASSERT_TRUE(checker.setUpdateUrl(server->url(QStringLiteral("/versions.txt"))));
    checker.start();
    EXPECT_TRUE(checker.timer()->isActive());
    EXPECT_TRUE(checker.timer()->isSingleShot());
    EXPECT_EQ(checker.timer()->interval(), kUpdateFirstDelayMs);
}

} // namespace
