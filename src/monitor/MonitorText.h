// The stream monitor's panes as plain text: the message table's cells, the station and the
// stream's health. The monitor window and the command-line monitor show the same words, so
// they are made here once. Numbers are formatted independently of the process's locale.
#pragma once

#include "monitor/StreamModel.h"

#include <array>
#include <string>
#include <vector>

enum class MessageColumn { Number, Name, Count, Rate, SinceLast, Length, Failures };
inline constexpr std::array<const char*, 7> kMessageColumnTitles{"Type",        "Name",   "Count",   "Rate, Hz",
                                                                 "Last, s ago", "Length", "Failures"};

// One cell of a row of the message table: "1077" or "2/18" for the type, rates and ages to a
// tenth, counted at `now`.
std::string messageCell(const StreamModel& model, const StreamModel::MessageRow& row, MessageColumn column,
                        StreamModel::TimePoint now);
// "ID 278", then its position (latitude, longitude, height, X, Y, Z, antenna height) and its
// antenna and receiver descriptors, as far as the stream told them (a descriptor the station left
// empty is left out), each byte of the descriptors outside printable ASCII shown as '?'.
std::vector<std::string> stationLines(const StreamModel::Station& station);
// Throughput, latency of the newest epoch, CRC and parity failures.
std::vector<std::string> healthLines(const StreamModel::Health& health);
// `value` with `decimals` digits after the point, whatever the locale.
std::string fixed(double value, int decimals);
