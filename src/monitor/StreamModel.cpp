/*
 * Holds what the monitor knows about the stream and answers its queries from that. For each
 * message recordMessage() comes first, then observationEpoch() on the returned row, then
 * beginEpoch() and the calls that add satellites and strengths. A constellation's epoch is emptied
 * when its stamp changes, while ephemerides, orbits and counters last until clear(). checkGaps()
 * compares the rows' arrival times with their learned periods, and the next arrival ends a gap.
 */
#include "monitor/StreamModel.h"

#include "monitor/GlonassOrbit.h"
#include "monitor/KeplerOrbit.h"
#include "monitor/LookAngles.h"
#include "rtcm/MessageCatalogue.h"
#include "monitor/ObservationTime.h"
#include "rtcm/LeapSeconds.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace {

using namespace std::chrono;

std::int64_t secondIndex(StreamModel::TimePoint now) { return duration_cast<seconds>(now.time_since_epoch()).count(); }

// The enumerator's value is the index into `epochs_` and `ephemerides_`, so both need an entry for
// every constellation.
std::size_t constellationIndex(Constellation constellation) { return static_cast<std::size_t>(constellation); }

}  // namespace

void StreamModel::RateWindow::add(TimePoint now, std::uint64_t amount) {
    const std::int64_t second = secondIndex(now);
    const std::size_t slot = static_cast<std::size_t>(((second % kRateSeconds) + kRateSeconds) % kRateSeconds);
    // A slot left from an earlier round of the ring is restarted at zero before the amount is
    // added.
    if (seconds_[slot] != second || counts_[slot] == 0) {
        seconds_[slot] = second;
        counts_[slot] = 0;
    }
    counts_[slot] += amount;
}

// Slots are checked by their second, so old counts drop out without being cleared. Seconds later
// than `now`, left behind when the clock is set back, are not counted either.
std::uint64_t StreamModel::RateWindow::total(TimePoint now) const {
    const std::int64_t second = secondIndex(now);
    std::uint64_t sum = 0;
    for (std::size_t i = 0; i < counts_.size(); ++i)
        if (seconds_[i] <= second && seconds_[i] > second - kRateSeconds) sum += counts_[i];
    return sum;
}

// Gap marks are matched to their row by this text, so it has to be different for each protocol and
// type.
std::string StreamModel::MessageRow::label() const {
    return protocol == 3 ? std::to_string(type) : "RTCM 2 type " + std::to_string(type);
}

void StreamModel::clear() { *this = StreamModel(); }

StreamModel::MessageRow* StreamModel::findRow(int protocol, int type) {
    for (MessageRow& row : rows_)
        if (row.protocol == protocol && row.type == type) return &row;
    return nullptr;
}

namespace {

// "RTCM 2 type 1 (DGPS corrections)"; a type without a known meaning keeps the bare number.
std::string rtcm2RowName(int type) {
    std::string name = "RTCM 2 type " + std::to_string(type);
    if (const std::string_view meaning = rtcm2Facts(type).name; !meaning.empty())
        name += " (" + std::string(meaning) + ")";
    return name;
}

}  // namespace

// Counts the message in its row, which is created on first sight. Use the returned reference
// before the next call, since inserting a new row may move the others.
StreamModel::MessageRow& StreamModel::recordMessage(int protocol, int type, int length, TimePoint now) {
    MessageRow* row = findRow(protocol, type);
    if (!row) {
        MessageRow fresh;
        fresh.protocol = protocol;
        fresh.type = type;
        fresh.name = protocol == 3 ? std::string(rtcm3Facts(type).name) : rtcm2RowName(type);
        // Rows stay sorted with RTCM 3 before RTCM 2 and by rising type within each. A new 1077
        // goes behind 1005 and ahead of 1087.
        const auto place = std::find_if(rows_.begin(), rows_.end(), [&](const MessageRow& r) {
            return r.protocol < protocol || (r.protocol == protocol && r.type > type);
        });
        row = &*rows_.insert(place, std::move(fresh));
    }
    ++row->count;
    row->lastLength = length;
    row->lastSeen = now;
    row->arrivals.add(now, 1);
    row->perSecond.record(now, 1);
    // The message is back, so the newest open mark of this row ends now. Clearing `gapLogged` lets
    // checkGaps() report the next absence.
    if (row->gapLogged) {
        const std::string label = row->label();
        for (auto mark = gapMarks_.rbegin(); mark != gapMarks_.rend(); ++mark)
            if (!mark->to && mark->label == label) {
                mark->to = now;
                break;
            }
    }
    row->gapLogged = false;
    return *row;
}

// A failure is added to a row only if the type has one already. The type of a damaged frame may
// itself be wrong and should not create a row.
void StreamModel::recordCheckFailure(int type) {
    ++checkFailures_;
    if (MessageRow* row = findRow(3, type)) ++row->failures;
}

void StreamModel::recordParityFailure(int type) {
    ++parityFailures_;
    if (MessageRow* row = findRow(2, type)) ++row->failures;
}

void StreamModel::recordBytes(std::uint64_t count, TimePoint now) {
    // Set once, as windowSeconds() measures from here how much of the rate window is filled.
    if (!firstData_) firstData_ = now;
    bytes_ += count;
    byteWindow_.add(now, count);
    bytesPerSecond_.record(now, static_cast<double>(count));
}

// Needs recordMessage() to have run for this message, because the latency is plotted at
// `row.lastSeen`. `stamp` and `periodMs` are in milliseconds.
void StreamModel::observationEpoch(MessageRow& row, std::int64_t stamp, std::int64_t periodMs, milliseconds latency) {
    row.observation = true;
    if (row.lastEpoch && *row.lastEpoch != stamp) {
        // Adding the period handles the rollover: stamp 0 after 604799000 in a week of 604800000
        // gives 1000 ms. A step back in time comes out as half a period or more and is ignored
        // below.
        const std::int64_t interval = ((stamp - *row.lastEpoch) % periodMs + periodMs) % periodMs;
        // The shortest interval seen, so an absence does not stretch the period it is judged by.
        if (interval > 0 && interval < periodMs / 2 && (row.period.count() == 0 || interval < row.period.count()))
            row.period = milliseconds{interval};
    }
    row.lastEpoch = stamp;
    latency_ = latency;
    row.latency.record(row.lastSeen, static_cast<double>(latency.count()) / 1000.0);
}

// A repeated stamp changes nothing, which lets the several messages of one epoch add up.
void StreamModel::beginEpoch(Constellation constellation, std::int64_t stamp) {
    Epoch& epoch = epochs_[constellationIndex(constellation)];
    if (epoch.started && epoch.stamp == stamp) return;
    epoch.started = true;
    epoch.stamp = stamp;
    epoch.satellites = 0;
    epoch.msmSignals.fill(0);
    epoch.legacyBands.fill(0);
    // Clearing the masks is enough, since a stored strength is read only where its mask bit is
    // set.
    epoch.msmStrengthMask.fill(0);
    epoch.legacyStrengthMask.fill(0);
}

void StreamModel::addSatellite(Constellation constellation, int satelliteId, std::uint32_t msmSignals,
                               std::uint8_t legacyBands) {
    // The satellite number becomes a bit in a 64-bit mask and an array index, so anything outside
    // 1..64 is dropped.
    if (satelliteId < 1 || satelliteId > 64) return;
    Epoch& epoch = epochs_[constellationIndex(constellation)];
    const std::size_t index = static_cast<std::size_t>(satelliteId - 1);
    // Bits are merged with those already there, so a satellite that appears in two messages of an
    // epoch keeps the signals of both.
    epoch.satellites |= 1ull << index;
    epoch.msmSignals[index] |= msmSignals;
    epoch.legacyBands[index] |= legacyBands;
}

void StreamModel::addMsmStrengths(Constellation constellation, int satelliteId, std::uint32_t signalMask,
                                  const std::array<float, 32>& dbHz) {
    if (satelliteId < 1 || satelliteId > 64) return;
    Epoch& epoch = epochs_[constellationIndex(constellation)];
    const std::size_t index = static_cast<std::size_t>(satelliteId - 1);
    epoch.msmStrengthMask[index] |= signalMask;
    // Each round handles the lowest set bit and then removes it, so mask 1010 visits bits 1 and 3.
    // `dbHz` is indexed by signal bit, not packed.
    for (std::uint32_t left = signalMask; left != 0; left &= left - 1) {
        const auto bit = static_cast<std::size_t>(std::countr_zero(left));
        epoch.msmStrength[index][bit] = dbHz[bit];
    }
}

void StreamModel::addLegacyStrength(Constellation constellation, int satelliteId, int band, double dbHz) {
    if (satelliteId < 1 || satelliteId > 64 || band < 0 || band > 1) return;
    Epoch& epoch = epochs_[constellationIndex(constellation)];
    const std::size_t index = static_cast<std::size_t>(satelliteId - 1);
    epoch.legacyStrengthMask[index] |= static_cast<std::uint8_t>(1u << band);
    epoch.legacyStrength[index][static_cast<std::size_t>(band)] = static_cast<float>(dbHz);
}

void StreamModel::addEphemeris(Constellation constellation, int satelliteId) {
    if (satelliteId < 1 || satelliteId > 64) return;
    // No epoch change resets these bits; they gather every satellite whose ephemeris has arrived
    // since clear().
    ephemerides_[constellationIndex(constellation)] |= 1ull << (satelliteId - 1);
}

// An orbit replaces the one from the same message type only. A Galileo satellite can thus have one
// from 1045 and one from 1046, and sky() chooses between them.
void StreamModel::setOrbit(const KeplerEphemeris& ephemeris) {
    for (KeplerEphemeris& held : keplerOrbits_)
        if (held.constellation == ephemeris.constellation && held.satellite == ephemeris.satellite &&
            held.message == ephemeris.message) {
            held = ephemeris;
            return;
        }
    keplerOrbits_.push_back(ephemeris);
}

void StreamModel::setOrbit(const GlonassEphemeris& ephemeris) {
    for (GlonassEphemeris& held : glonassOrbits_)
        if (held.satellite == ephemeris.satellite) {
            held = ephemeris;
            return;
        }
    glonassOrbits_.push_back(ephemeris);
}

double StreamModel::gpsSecondsOfWeek(TimePoint now) const {
    constexpr double kWeek = 604800.0;
    for (const Constellation c : {Constellation::GPS, Constellation::Galileo, Constellation::QZSS, Constellation::SBAS})
        if (epochs_[constellationIndex(c)].started)
            return static_cast<double>(epochs_[constellationIndex(c)].stamp) / 1000.0;
    // BeiDou time is moved on to GPS time and wrapped at the week's end: 604790 s + 14 s becomes 4
    // s.
    if (const Epoch& beidou = epochs_[constellationIndex(Constellation::BeiDou)]; beidou.started)
        return std::fmod(static_cast<double>(beidou.stamp) / 1000.0 + static_cast<double>(kGpsMinusBeiDou.count()),
                         kWeek);
    // Until one of these constellations has started an epoch, the PC clock has to serve.
    return static_cast<double>(gpsMillisecondOfWeek(now)) / 1000.0;
}

// Places the satellites with a recent enough orbit as seen from `station`. Elevation is tested
// only for being finite, not for being above the horizon. `observed` tells whether the satellite
// is in its constellation's current epoch.
std::vector<StreamModel::SkySatellite> StreamModel::sky(const Ecef& station, TimePoint now) const {
    constexpr double kWeek = 604800.0, kDay = 86400.0;
    constexpr double kKeplerAgeLimit = 4 * 3600.0, kGlonassAgeLimit = 3600.0;
    const double gpsTime = gpsSecondsOfWeek(now);
    auto ownTime = [&](Constellation c, double fallback) {
        const Epoch& epoch = epochs_[constellationIndex(c)];
        return epoch.started ? static_cast<double>(epoch.stamp) / 1000.0 : fallback;
    };
    auto observed = [&](Constellation c, int id) {
        // The range test comes first because a shift by a number outside 0..63 is undefined.
        return id >= 1 && id <= 64 && (epochs_[constellationIndex(c)].satellites & (1ull << (id - 1))) != 0;
    };
    // Without a BeiDou epoch its time is derived from GPS time. Adding a week before fmod keeps it
    // positive: 10 s becomes 604796 s.
    auto keplerTime = [&](Constellation c) {
        return ownTime(c, c == Constellation::BeiDou
                              ? std::fmod(gpsTime - static_cast<double>(kGpsMinusBeiDou.count()) + kWeek, kWeek)
                              : gpsTime);
    };
    std::vector<SkySatellite> out;
    for (const KeplerEphemeris& k : keplerOrbits_) {
        const double time = keplerTime(k.constellation);
        const double age = std::abs(keplerAge(k, time));
        if (age > kKeplerAgeLimit) continue;
        // Of a satellite's orbits from different messages, the one nearest in time.
        const bool nearer = std::any_of(keplerOrbits_.begin(), keplerOrbits_.end(), [&](const KeplerEphemeris& other) {
            return &other != &k && other.constellation == k.constellation && other.satellite == k.satellite &&
                   (std::abs(keplerAge(other, time)) < age || (std::abs(keplerAge(other, time)) == age && &other < &k));
        });
        if (nearer) continue;
        const LookAngles look = lookAngles(station, keplerPosition(k, time));
        // A damaged orbit (no semi-major axis, say) places nothing.
        if (!std::isfinite(look.azimuth) || !std::isfinite(look.elevation)) continue;
        out.push_back({satelliteName(k.constellation, k.satellite), k.constellation, look.azimuth, look.elevation,
                       observed(k.constellation, k.satellite)});
    }
    // GLONASS time is UTC + 3 h, GPS time UTC + the leap seconds.
    const double moscowFromGps =
        std::fmod(std::fmod(gpsTime, kDay) - static_cast<double>(gpsMinusUtc(now).count()) + 3 * 3600.0 + kDay, kDay);
    // The time derived from GPS is used only while no GLONASS epoch has started. With 18 leap
    // seconds, GPS second 0 of a day is 10782 s in GLONASS time.
    const double glonassTime = ownTime(Constellation::GLONASS, moscowFromGps);
    for (const GlonassEphemeris& g : glonassOrbits_) {
        if (std::abs(glonassAge(g, glonassTime)) > kGlonassAgeLimit) continue;
        const LookAngles look = lookAngles(station, glonassPosition(g, glonassTime));
        if (!std::isfinite(look.azimuth) || !std::isfinite(look.elevation)) continue;
        out.push_back({satelliteName(Constellation::GLONASS, g.satellite), Constellation::GLONASS, look.azimuth,
                       look.elevation, observed(Constellation::GLONASS, g.satellite)});
    }
    return out;
}

// Has to be called regularly, since a missing message triggers nothing by itself. Each absence is
// logged once, when it is first found too long.
void StreamModel::checkGaps(TimePoint now) {
    for (MessageRow& row : rows_) {
        // The period is unknown until two different epochs have arrived, so a row seen once is not
        // judged.
        if (!row.observation || row.gapLogged || row.period.count() == 0) continue;
        // Three periods are allowed, with a period counted as at least one second: 200 ms allows 3
        // s, and 5 s allows 15 s.
        const milliseconds allowed = 3 * std::max(row.period, milliseconds{1000});
        const milliseconds missing = duration_cast<milliseconds>(now - row.lastSeen);
        if (missing <= allowed) continue;
        row.gapLogged = true;
        if (events_.size() == kMaxEvents) events_.erase(events_.begin());
        events_.push_back("Gap: " + row.label() + " missing for " +
                          std::to_string(duration_cast<seconds>(missing).count()) + " s");
        // The mark starts at the last arrival, not at the moment of detection, and stays open
        // until recordMessage() ends it.
        gapMarks_.push_back({row.label(), row.lastSeen, std::nullopt});
    }
    // Marks that ended before the plots' half hour are dropped; at most kMaxEvents are kept.
    const TimePoint windowStart = now - seconds{SecondSeries::kSeconds};
    // Open marks are kept however old they are, because their gap still reaches into the plotted
    // time.
    std::erase_if(gapMarks_, [&](const GapMark& mark) { return mark.to && *mark.to < windowStart; });
    if (gapMarks_.size() > kMaxEvents)
        gapMarks_.erase(gapMarks_.begin(), gapMarks_.begin() + static_cast<long>(gapMarks_.size() - kMaxEvents));
}

double StreamModel::windowSeconds(TimePoint now) const {
    // The whole seconds the window's buckets cover since the first byte, this one included.
    if (!firstData_) return kRateSeconds;
    // First byte in second 100 and now in second 103 makes 4 seconds. The lower bound of 1 keeps
    // the rates from dividing by zero or a negative number if the clock is set back.
    const std::int64_t covered = secondIndex(now) - secondIndex(*firstData_) + 1;
    return static_cast<double>(std::clamp<std::int64_t>(covered, 1, kRateSeconds));
}

double StreamModel::rateHz(const MessageRow& row, TimePoint now) const {
    return static_cast<double>(row.arrivals.total(now)) / windowSeconds(now);
}

double StreamModel::secondsSinceLast(const MessageRow& row, TimePoint now) const {
    return duration_cast<milliseconds>(now - row.lastSeen).count() / 1000.0;
}

// Lists the satellites of the current epoch by rising number. MSM codes come first, then the
// legacy bands, separated by spaces.
std::vector<StreamModel::SatelliteSignals> StreamModel::satellites(Constellation constellation) const {
    static constexpr std::array<const char*, 2> kBands{"L1", "L2"};
    const Epoch& epoch = epochs_[constellationIndex(constellation)];
    std::vector<SatelliteSignals> out;
    for (int id = 1; id <= 64; ++id) {
        const std::size_t index = static_cast<std::size_t>(id - 1);
        if (!(epoch.satellites & (1ull << index))) continue;
        SatelliteSignals entry{satelliteName(constellation, id), {}};
        auto append = [&entry](const std::string& code) {
            if (!entry.codes.empty()) entry.codes += ' ';
            entry.codes += code;
        };
        for (int signal = 1; signal <= 32; ++signal)
            if (epoch.msmSignals[index] & (1u << (signal - 1))) append(msmSignalCode(constellation, signal));
        for (std::size_t band = 0; band < kBands.size(); ++band)
            if (epoch.legacyBands[index] & (1u << band)) append(kBands[band]);
        out.push_back(std::move(entry));
    }
    return out;
}

std::vector<StreamModel::SatelliteStrengths> StreamModel::signalStrengths(Constellation constellation) const {
    const Epoch& epoch = epochs_[constellationIndex(constellation)];
    std::vector<SatelliteStrengths> out;
    for (int id = 1; id <= 64; ++id) {
        const std::size_t index = static_cast<std::size_t>(id - 1);
        if (!(epoch.satellites & (1ull << index))) continue;
        // A satellite that was observed without any strength is left out here, though satellites()
        // lists it.
        if (epoch.msmStrengthMask[index] == 0 && epoch.legacyStrengthMask[index] == 0) continue;
        SatelliteStrengths entry{satelliteName(constellation, id), {}};
        for (int signal = 1; signal <= 32; ++signal) {
            if (!(epoch.msmStrengthMask[index] & (1u << (signal - 1)))) continue;
            const std::string code = msmSignalCode(constellation, signal);
            // The band is the leading digit of the code, so "2W" gives 2. An unassigned signal
            // such as "?7" gives band 0.
            const int band = code[0] >= '1' && code[0] <= '9' ? code[0] - '0' : 0;
            entry.strengths.push_back({code, band, epoch.msmStrength[index][static_cast<std::size_t>(signal - 1)]});
        }
        for (int band = 0; band < 2; ++band)
            if (epoch.legacyStrengthMask[index] & (1u << band))
                entry.strengths.push_back(
                    {band == 0 ? "L1" : "L2", band + 1, epoch.legacyStrength[index][static_cast<std::size_t>(band)]});
        out.push_back(std::move(entry));
    }
    return out;
}

std::string StreamModel::ephemerides(Constellation constellation) const {
    std::string text;
    const std::uint64_t mask = ephemerides_[constellationIndex(constellation)];
    for (int id = 1; id <= 64; ++id) {
        if (!(mask & (1ull << (id - 1)))) continue;
        if (!text.empty()) text += ' ';
        text += satelliteName(constellation, id);
    }
    return text;
}

// Latency is that of the observation message read last, whichever constellation it belongs to. The
// byte rate is divided by the filled part of the window, so it is not too low just after the
// start.
StreamModel::Health StreamModel::health(TimePoint now) const {
    Health out;
    out.bytes = bytes_;
    out.bytesPerSecond = static_cast<double>(byteWindow_.total(now)) / windowSeconds(now);
    out.latency = latency_;
    out.checkFailures = checkFailures_;
    out.parityFailures = parityFailures_;
    return out;
}
