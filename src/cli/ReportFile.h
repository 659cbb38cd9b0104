// Writes a report a run leaves behind (CSV, JUnit XML) whole, private to the user and never
// through a link; the line saying why when it cannot.
#pragma once

#include <optional>
#include <string>

std::optional<std::string> writeReportFile(const std::string& path, const std::string& text);
