// The update server's addresses: its base address is a setting the operator types, the release
// manifest and the archives sit in a fixed folder below it. A base address without a scheme is
// an https address; http is used only when the operator types it, and then nothing protects what
// comes over the link but the manifest's signature.
#pragma once

#include <QString>
#include <QUrl>

// The folder of the update files on the server.
inline constexpr char kUpdateFolderPath[] = "/downloads/RIREV/";
// The signed release manifest, where earlier releases of the server kept the version text.
inline constexpr char kVersionTextPath[] = "/downloads/RIREV/satprob.txt";

// The address of `path` on the server `base`; an empty or invalid URL when the base address is
// empty or is not an http or https address.
QUrl updateServerUrl(const QString& base, const QString& path);
// Whether the typed base address goes over plain http.
bool updateServerUnprotected(const QString& base);
