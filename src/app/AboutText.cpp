/*
 * Joins fixed labels with values the caller passes in; neither the settings nor the history is
 * opened here, so the text is only as current as the arguments.
 */
#include "app/AboutText.h"

#include "platform/BenchVersion.h"
#include "update/ReleaseKey.h"

namespace {

std::string releaseKeyLine(const UpdateOptions& stored) {
    // An unset UpKey is parsed as empty text, so releaseKeyFromSetting alone decides what a
    // missing setting means.
    const std::optional<ReleaseKey> key = releaseKeyFromSetting(stored.upKey.value_or(QString()).toStdString());
    if (!key) return "Ключ выпусков: сохраненный ключ (UpKey) не распознан, обновления не проверяются";
    const bool builtIn = *key == builtInReleaseKey();
    return "Ключ выпусков: " + releaseKeyFingerprint(*key) + (builtIn ? " (встроенный)" : " (ключ организации)");
}

}  // namespace

std::string aboutText(const UpdateOptions& stored, const std::string& settings, const std::string& history) {
    return "Orvix Sat Probe " + std::string(kBenchVersion) +
           "\nИспытательный стенд для приемников A-GNSS\n\n"
           "Лицензия: BSD-2-Clause\n" +
           releaseKeyLine(stored) + "\nНастройки: " + settings + "\nИстория TTFF: " + history + "\n";
}
