/*
 * Runs the update check as a chain of network callbacks. The single-shot timer fires checkNow,
 * which GETs the versions answer at m_url. answerArrived parses that answer, reports a newer
 * version and queues the catalogues to fetch; fetchNextCatalogue then fetches them one at a time,
 * each completion starting the next. When the queue is empty, finish rearms the timer and emits
 * checkFinished. m_busy keeps a second check from starting while requests are in flight, and
 * checkNow resets m_pending and m_imported at the start of each check.
 */
#include "app/ui/UpdateChecker.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslConfiguration>
#include <QTimer>
#include <exception>
#include <memory>

// The timer is single-shot, so it never fires during a running check; start and finish each rearm
// it explicitly.
TUpdateChecker::TUpdateChecker(QObject* parent) : QObject(parent) {
    m_net = new QNetworkAccessManager(this);
    m_timer = new QTimer(this);
    m_timer->setObjectName(QStringLiteral("timerCheckUpdate"));
    m_timer->setSingleShot(true);
    connect(m_timer, &QTimer::timeout, this, &TUpdateChecker::checkNow);
}

// An unsafe text clears m_url, which makes isEnabled false, and stops a pending timer. A check
// already running still ends through finish, which then does not rearm.
bool TUpdateChecker::setUpdateUrl(const QString& text) {
    const auto url = safeUpdateUrl(text);
    m_url = url ? *url : QUrl();
    if (!url)
        m_timer->stop();
    return url.has_value();
}

void TUpdateChecker::start() {
    if (!isEnabled())
        return;
    m_timer->start(kUpdateFirstDelayMs);
}

// Certificates accumulate over calls and are added to a copy of the default SSL configuration in
// each later request, never to the default itself.
void TUpdateChecker::addTrustedCertificates(const QList<QSslCertificate>& certificates) {
    m_extraCertificates += certificates;
}

// Stopping the timer means a manual check is not followed shortly by the timed one; finish starts
// the interval again.
void TUpdateChecker::checkNow() {
    if (m_busy || !isEnabled())
        return;
    m_timer->stop();
    m_busy = true;
    m_pending.clear();
    m_imported = 0;
    fetch(m_url, kMaxUpdateAnswerBytes, [this](const QByteArray* body) { answerArrived(body); });
}

// The body and overflow flag are shared pointers because the take lambda and the finished handler
// both hold copies that outlive this call.
void TUpdateChecker::fetch(const QUrl& address, qint64 maxBytes, TDone done) {
    QNetworkRequest request(address);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::SameOriginRedirectPolicy);
    request.setMaximumRedirectsAllowed(3);
    request.setTransferTimeout(m_timeoutMs);
    request.setHeader(QNetworkRequest::UserAgentHeader, QStringLiteral("Pelmora/3.0.0"));
    if (!m_extraCertificates.isEmpty()) {
        QSslConfiguration ssl = QSslConfiguration::defaultConfiguration();
        ssl.addCaCertificates(m_extraCertificates);
        request.setSslConfiguration(ssl);
    }
    QNetworkReply* reply = m_net->get(request);
    auto body = std::make_shared<QByteArray>();
    auto tooLarge = std::make_shared<bool>(false);
    // Reads as the data comes so that an oversized answer is cut off early.
    auto take = [reply, body, tooLarge, maxBytes] {
        if (*tooLarge)
            return;
        // A missing Content-Length gives an invalid variant and falls through to counting the
        // bytes.
        const QVariant announced = reply->header(QNetworkRequest::ContentLengthHeader);
        if (announced.isValid() && announced.toLongLong() > maxBytes) {
            *tooLarge = true;
            reply->abort();
            return;
        }
        body->append(reply->read(maxBytes + 1 - body->size()));
        if (body->size() > maxBytes) {
            *tooLarge = true;
            reply->abort();
        }
    };
    // metaDataChanged lets an oversized announced length abort as soon as the headers arrive,
    // before any body is read.
    connect(reply, &QNetworkReply::metaDataChanged, this, take);
    connect(reply, &QNetworkReply::readyRead, this, take);
    connect(reply, &QNetworkReply::finished, this,
            [this, reply, body, tooLarge, take, address, done = std::move(done)] {
                // Deleted later, since the reply is still emitting finished.
                reply->deleteLater();
                // Data may still be unread when finished arrives; this last take collects it.
                if (!*tooLarge && reply->error() == QNetworkReply::NoError)
                    take();
                const int status =
                    reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
                // Only status 200 counts, and a final URL of another origin is rejected. An
                // aborted reply carries an error, so it fails here as well.
                const bool ok = !*tooLarge && reply->error() == QNetworkReply::NoError &&
                                status == 200 && isSameOrigin(reply->url(), address);
                done(ok ? body.get() : nullptr);
            });
}

void TUpdateChecker::answerArrived(const QByteArray* body) {
    if (!body) {
        finish();
        return;
    }
    const TUpdateAnswer answer = parseUpdateAnswer(*body, m_url);
    if (answer.latest && isNewerVersion(*answer.latest) && onNewerVersion)
        onNewerVersion(*answer.latest);
    // Without importCatalogue, the queue stays as checkNow cleared it, so no catalogue is fetched.
    if (importCatalogue)
        m_pending = cataloguesToFetch(answer, shopVersion);
    fetchNextCatalogue();
}

void TUpdateChecker::fetchNextCatalogue() {
    if (m_pending.empty()) {
        if (m_imported > 0 && onCataloguesImported)
            onCataloguesImported(m_imported);
        finish();
        return;
    }
    // The entry is copied before the erase because the callback needs it afterwards.
    const TCatalogueEntry entry = m_pending.front();
    m_pending.erase(m_pending.begin());
    fetch(entry.url, kMaxCatalogueBytes, [this, entry](const QByteArray* body) {
        try {
            if (body && importCatalogue && importCatalogue(entry, *body))
                ++m_imported;
        } catch (const std::exception&) {
            // A catalogue that does not import is skipped without a word.
        }
        // Starting the next fetch from this callback keeps catalogue downloads strictly one after
        // another.
        fetchNextCatalogue();
    });
}

void TUpdateChecker::finish() {
    m_busy = false;
    if (isEnabled())
        m_timer->start(kUpdateIntervalMs);
    Q_EMIT checkFinished();
}
