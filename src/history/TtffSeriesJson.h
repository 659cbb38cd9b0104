// A finished TTFF series as one JSON text and back, whole (id, run, settings, cycles, statistics,
// verdict, the fixes' errors), so that a series waiting for its server can be kept in the local spool
// as one row; a series spooled before errors were measured, or before runs were kept, is read too.
// Numbers are written as text of 17 digits, so every value (an infinite percentile included)
// comes back exactly.
#pragma once

#include "history/TtffSeriesRecord.h"

#include <optional>
#include <string>
#include <string_view>

std::string seriesToJson(const TtffSeriesRecord& record);
// The series of `json`; nothing when it is not one written by seriesToJson.
std::optional<TtffSeriesRecord> seriesFromJson(std::string_view json);
