// The update server's addresses: its base address is a setting the operator types (with or
// without "http://" or "https://"), the version text and the release archive sit at fixed paths
// below it.
#pragma once

#include <QString>
#include <QUrl>

inline constexpr char kVersionTextPath[] = "/downloads/RIREV/satprob.txt";
inline constexpr char kReleaseArchivePath[] = "/downloads/RIREV/OrvixSatProbe.zip";

// The address of `path` on the server `base`; an empty or invalid URL when the base address is
// empty or is not an http or https address.
QUrl updateServerUrl(const QString& base, const char* path);
