// A time in seconds as the TTFF window's tables show it: two decimals, or a dash for none.
#pragma once

#include <QString>

#include <optional>

QString secondsText(const std::optional<double>& value);
