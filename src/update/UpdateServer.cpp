/*
 * Builds an absolute address from the typed base; the scheme test works on that same result, so
 * both functions read a base alike.
 */
#include "update/UpdateServer.h"

QUrl updateServerUrl(const QString& base, const QString& path) {
    QString text = base.trimmed();
    if (text.isEmpty()) return {};
    // Must precede parsing, or "host:8080" would be read with "host" as its scheme.
    if (!text.contains(QStringLiteral("://"))) text.prepend(QStringLiteral("https://"));
    while (text.endsWith(QLatin1Char('/'))) text.chop(1);
    const QUrl url(text + path, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
        return {};
    return url;
}

bool updateServerUnprotected(const QString& base) {
    return updateServerUrl(base, QStringLiteral("/")).scheme().toLower() == QLatin1String("http");
}
