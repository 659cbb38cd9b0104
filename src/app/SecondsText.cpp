/*
 * Turns a time into text: 12.3 gives 12.30, zero 0.00, no value a dash.
 */
#include "app/SecondsText.h"

QString secondsText(const std::optional<double>& value) {
    return value ? QString::number(*value, 'f', 2) : QStringLiteral("—");
}
