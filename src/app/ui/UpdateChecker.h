#pragma once

// The daily update check over the network: one GET of the versions answer
// from the update address of the options, then one GET per shop catalogue
// that needs fetching. Every request is HTTPS, follows redirects only on the
// same origin, is cut off at a size cap and a time limit, and any failure
// ends the check silently. What an answer means is decided by UUpdateCheck.

#include "app/UpdateCheck.h"

#include <QObject>
#include <QSslCertificate>
#include <functional>

class QNetworkAccessManager;
class QNetworkReply;
class QTimer;

class TUpdateChecker : public QObject {
    Q_OBJECT
public:
    explicit TUpdateChecker(QObject* parent = nullptr);

    // The update address; a text that is not a safe https address switches
    // the check off. Returns whether the check is on.
    bool setUpdateUrl(const QString& text);
    bool isEnabled() const { return !m_url.isEmpty(); }
    QUrl updateUrl() const { return m_url; }

    // Starts the timer: the first check after kUpdateFirstDelayMs, then one a
    // day. Does nothing while the check is off.
    void start();
    QTimer* timer() const { return m_timer; }
    bool isChecking() const { return m_busy; }

    // Runs one check now (ignored while one is running).
    void checkNow();

    // Certificates trusted in addition to the system's (a test server's).
    void addTrustedCertificates(const QList<QSslCertificate>& certificates);
    void setTransferTimeoutMs(int ms) { m_timeoutMs = ms; }

    // A newer version is announced (its version code).
    std::function<void(int latest)> onNewerVersion;
    // The installed version of a shop catalogue.
    TShopVersionLookup shopVersion;
    // Imports a fetched catalogue; true when it was imported. While this is
    // not set no catalogue is fetched.
    std::function<bool(const TCatalogueEntry& entry, const QByteArray& bytes)> importCatalogue;
    // At least one catalogue was imported (the count).
    std::function<void(int count)> onCataloguesImported;

Q_SIGNALS:
    // One check ended, whatever its outcome.
    void checkFinished();

private:
    using TDone = std::function<void(const QByteArray* body)>;
    // GETs address; done receives the body, or null on any failure.
    void fetch(const QUrl& address, qint64 maxBytes, TDone done);
    void answerArrived(const QByteArray* body);
    void fetchNextCatalogue();
    void finish();

    QNetworkAccessManager* m_net = nullptr; // owned through the Qt parent
    QTimer* m_timer = nullptr;              // "timerCheckUpdate", owned through the Qt parent
    QUrl m_url;
    QList<QSslCertificate> m_extraCertificates;
    int m_timeoutMs = 30000;
    bool m_busy = false;
    std::vector<TCatalogueEntry> m_pending;
    int m_imported = 0;
};
