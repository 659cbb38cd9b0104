// What the stream monitor has seen on the current connection: one row per message type (count,
// rate, age, length, check failures), the satellites and signals of each constellation's latest
// observation epoch with each signal's carrier-to-noise density, the reference station, and the
// stream's health (throughput, latency, gaps) with its last half hour second by second for the
// plots, and the broadcast orbits that place the satellites in the station's sky.
// The decoders write it; the monitor window reads it.
#pragma once

#include "monitor/BroadcastEphemeris.h"
#include "rtcm/MsmSignalCodes.h"
#include "monitor/SecondSeries.h"
#include "monitor/Wgs84.h"

#include <array>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class StreamModel {
public:
    using TimePoint = std::chrono::system_clock::time_point;
    static constexpr int kRateSeconds = 10;  // rates and throughput are averaged over this window

    // Counts per whole second over the last kRateSeconds seconds.
    class RateWindow {
    public:
        void add(TimePoint now, std::uint64_t amount);
        std::uint64_t total(TimePoint now) const;

    private:
        std::array<std::uint64_t, kRateSeconds> counts_{};
        std::array<std::int64_t, kRateSeconds> seconds_{};
    };

    struct MessageRow {
        int protocol = 3;  // 3 for RTCM 3, 2 for RTCM 2
        int type = 0;
        std::string name;
        std::uint64_t count = 0;
        std::uint64_t failures = 0;  // frames of this type whose CRC or parity failed
        int lastLength = 0;          // bytes of the last message (RTCM 2: three per 30-bit word)
        TimePoint lastSeen{};
        RateWindow arrivals;
        // Gap watch of observation messages: the shortest epoch interval, and whether the current
        // absence has been logged.
        bool observation = false;
        std::optional<std::int64_t> lastEpoch;  // milliseconds within the stamp's period
        std::chrono::milliseconds period{0};
        bool gapLogged = false;
        // Messages per second, and for observation messages the latency of each second's last
        // epoch in seconds.
        SecondSeries perSecond{SecondSeries::Kind::Sum};
        SecondSeries latency{SecondSeries::Kind::Latest};

        // "1077" for RTCM 3, "RTCM 2 type 18" for RTCM 2.
        std::string label() const;
    };

    struct SatelliteSignals {
        std::string satellite;  // "G05"
        std::string codes;      // "1C 2W 5Q", or "L1 L2" from the legacy messages
        bool operator==(const SatelliteSignals&) const = default;
    };

    // A signal's carrier-to-noise density in the latest epoch.
    struct SignalStrength {
        std::string code;  // "1C", "2W", or "L1" / "L2" from the legacy messages
        int band = 0;      // the carrier's band digit (1, 2, 5, 6, 7, 8), which colours its bar
        double dbHz = 0;
        bool operator==(const SignalStrength&) const = default;
    };

    struct SatelliteStrengths {
        std::string satellite;                  // "G05"
        std::vector<SignalStrength> strengths;  // in signal identifier order, L1 before L2
        bool operator==(const SatelliteStrengths&) const = default;
    };

    // A satellite of the sky plot: where a broadcast orbit puts it at its constellation's
    // latest epoch.
    struct SkySatellite {
        std::string satellite;  // "G05"
        Constellation constellation = Constellation::GPS;
        double azimuth = 0;     // degrees from north through east
        double elevation = 0;   // degrees above the horizon (negative: below)
        bool observed = false;  // in its constellation's latest epoch
    };

    struct Station {
        std::optional<int> id;
        int positionMessage = 0;  // 1005, 1006 or RTCM 2 type 3; 0 before any
        std::optional<Ecef> position;
        std::optional<double> antennaHeight;  // 1006's height of the ARP above the marker
        std::string antenna;
        int antennaSetupId = 0;
        std::string antennaSerial;
        std::string receiver;
        std::string firmware;
        std::string receiverSerial;
    };

    struct Health {
        std::uint64_t bytes = 0;
        double bytesPerSecond = 0;
        std::optional<std::chrono::milliseconds> latency;  // of the newest observation epoch
        std::uint64_t checkFailures = 0;                   // RTCM 3 frames whose CRC failed
        std::uint64_t parityFailures = 0;                  // RTCM 2 messages broken by a parity failure
    };

    // An absence the gap watch logged: from the message's last arrival until it came back
    // (open while it is still missing).
    struct GapMark {
        std::string label;  // the row's label
        TimePoint from{};
        std::optional<TimePoint> to;
        bool operator==(const GapMark&) const = default;
    };

    void clear();

    // A message of a type arrived; returns its row.
    MessageRow& recordMessage(int protocol, int type, int length, TimePoint now);
    // A message that failed its check; counted on its type's row when that type has been seen.
    void recordCheckFailure(int type);
    void recordParityFailure(int type);
    void recordBytes(std::uint64_t count, TimePoint now);

    // An observation message of `row` stamped `stamp` milliseconds into a period of
    // `periodMs` (week or day), with the epoch's latency: tracks the message's interval and
    // the stream's newest epoch.
    void observationEpoch(MessageRow& row, std::int64_t stamp, std::int64_t periodMs,
                          std::chrono::milliseconds latency);
    // Satellites of a constellation's epoch: a new stamp replaces the previous epoch's set,
    // the same stamp adds to it (several messages of one epoch).
    void beginEpoch(Constellation constellation, std::int64_t stamp);
    // Adds MSM signals (bit n-1 of `msmSignals` is signal identifier n) or legacy bands
    // (bit 0 L1, bit 1 L2) to a satellite (1..64) of the current epoch.
    void addSatellite(Constellation constellation, int satelliteId, std::uint32_t msmSignals, std::uint8_t legacyBands);
    // The carrier-to-noise densities of a satellite of the current epoch: of the MSM signals
    // whose bits are set in `signalMask` (bit n-1 for identifier n; dbHz[n-1] its value), or of
    // legacy band `band` (0 L1, 1 L2). Messages leave out a value they lack.
    void addMsmStrengths(Constellation constellation, int satelliteId, std::uint32_t signalMask,
                         const std::array<float, 32>& dbHz);
    void addLegacyStrength(Constellation constellation, int satelliteId, int band, double dbHz);
    void addEphemeris(Constellation constellation, int satelliteId);
    // The latest broadcast orbit of a satellite replaces the one before from the same message
    // (Galileo's F/NAV and I/NAV may carry different issues).
    void setOrbit(const KeplerEphemeris& ephemeris);
    void setOrbit(const GlonassEphemeris& ephemeris);
    Station& station() { return station_; }

    // Logs, once per absence, every observation message missing for more than three of its
    // intervals (at least a second each).
    void checkGaps(TimePoint now);

    // Rows in order of protocol (RTCM 3 first) and type.
    const std::vector<MessageRow>& rows() const { return rows_; }
    double rateHz(const MessageRow& row, TimePoint now) const;
    double secondsSinceLast(const MessageRow& row, TimePoint now) const;
    std::vector<SatelliteSignals> satellites(Constellation constellation) const;
    // The satellites of the latest epoch that carry at least one signal strength.
    std::vector<SatelliteStrengths> signalStrengths(Constellation constellation) const;
    // Every satellite with a broadcast orbit, seen from `station`, at its constellation's latest
    // epoch (without one, at the same instant in its own time scale, or at `now`), by the orbit
    // whose reference time is nearest. Orbits more than a few hours (GLONASS: an hour) from that
    // instant are left out. Computed at each call.
    std::vector<SkySatellite> sky(const Ecef& station, TimePoint now) const;
    // "G01 G05 ..." of the satellites whose ephemeris arrived.
    std::string ephemerides(Constellation constellation) const;
    const Station& station() const { return station_; }
    Health health(TimePoint now) const;
    // Bytes per second over the last half hour.
    const SecondSeries& bytesPerSecond() const { return bytesPerSecond_; }
    // The absences of the last half hour, oldest first.
    const std::vector<GapMark>& gapMarks() const { return gapMarks_; }
    // The gap log, oldest first (at most kMaxEvents lines).
    const std::vector<std::string>& events() const { return events_; }
    static constexpr std::size_t kMaxEvents = 500;

private:
    struct Epoch {
        bool started = false;
        std::int64_t stamp = 0;
        std::uint64_t satellites = 0;
        std::array<std::uint32_t, 64> msmSignals{};
        std::array<std::uint8_t, 64> legacyBands{};
        // Strengths are valid where their bit in msmStrengthMask / legacyStrengthMask is set, so
        // a new epoch clears only the masks.
        std::array<std::uint32_t, 64> msmStrengthMask{};
        std::array<std::array<float, 32>, 64> msmStrength{};
        std::array<std::uint8_t, 64> legacyStrengthMask{};
        std::array<std::array<float, 2>, 64> legacyStrength{};
    };

    MessageRow* findRow(int protocol, int type);
    // Seconds of the week in GPS time of the latest epoch of any constellation, or of `now`.
    double gpsSecondsOfWeek(TimePoint now) const;
    double windowSeconds(TimePoint now) const;

    std::vector<MessageRow> rows_;
    std::array<Epoch, kConstellations.size()> epochs_{};
    std::array<std::uint64_t, kConstellations.size()> ephemerides_{};
    Station station_;
    std::uint64_t bytes_ = 0;
    RateWindow byteWindow_;
    std::optional<TimePoint> firstData_;
    std::optional<std::chrono::milliseconds> latency_;
    std::uint64_t checkFailures_ = 0;
    std::uint64_t parityFailures_ = 0;
    std::vector<std::string> events_;
    SecondSeries bytesPerSecond_{SecondSeries::Kind::Sum};
    std::vector<GapMark> gapMarks_;
    std::vector<KeplerEphemeris> keplerOrbits_;
    std::vector<GlonassEphemeris> glonassOrbits_;
};
