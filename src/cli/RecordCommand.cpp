/*
 * Receives a caster's stream and appends each chunk to a file opened on the first one. Options and
 * the target path are checked first, then a sink is registered for the RTK mode and the run is
 * started. The sink and the progress text share `file` and `recorded` with this function by
 * reference, so they are usable only while it is running. A write failure inside the sink stops
 * the run, and the outcome is reported after it ends.
 */
#include "cli/RecordCommand.h"

#include "cli/CasterRun.h"
#include "cli/ChunkSink.h"
#include "platform/DateTime.h"
#include "platform/PrivateFile.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>

namespace {

// Uses UTC, and pads each field with zeros so that names for one mountpoint sort by time: 7:08:09
// becomes 070809.
std::string defaultName(const std::string& mountpoint, std::chrono::system_clock::time_point start) {
    const CalendarTime t = calendarFromDateTime(utcDateTime(start));
    char stamp[32];
    std::snprintf(stamp, sizeof stamp, "%04d%02d%02d-%02d%02d%02d", t.year, t.month, t.day, t.hour, t.minute, t.second);
    return mountpoint + "-" + stamp + ".rtcm";
}

}  // namespace

ExitCode runRecord(const OptionValues& options, const std::vector<std::string>& positional,
                   const CommandContext& context) {
    CasterRun run("record", context);
    const bool append = options.flag("append");
    const bool force = options.flag("force");
    if (append && force) return run.refuse("--append adds to FILE and --force replaces it: give one of them");
    if (const auto problem = run.read(options, positional)) return run.refuse(*problem);
    // Must come after run.read, since the default name needs the target's mountpoint.
    const std::string out = options.value("out").value_or(defaultName(run.target().mountpoint, context.start));
    if (out.empty()) return run.refuse("--out FILE must name a file");
    // Checked before connecting, so a run that cannot write does not start; the file itself is
    // opened only when the first byte arrives, so a caster that sends nothing leaves it as it was.
    std::error_code error;
    // Looks at the link itself, not at what it points to, so a link to a regular file is refused
    // below. The error_code form does not throw; a path whose status cannot be read counts as not
    // existing here and is left to the open.
    const auto status = std::filesystem::symlink_status(out, error);
    if (std::filesystem::exists(status)) {
        if (!std::filesystem::is_regular_file(status))
            return run.refuse(out + " is not a regular file (a link, a folder or a device): not written");
        if (!append && !force)
            return run.refuse(out + " exists: --append adds to it, --force replaces it once data arrives");
    }

    std::optional<PrivateFile> file;
    std::uint64_t recorded = 0;
    ChunkSink sink([&](std::span<const std::uint8_t> chunk) {
        if (!file) {
            file.emplace(out, append  ? PrivateFile::Mode::Append
                              : force ? PrivateFile::Mode::Replace
                                      : PrivateFile::Mode::CreateNew);
            // A file the run adds to or replaces becomes the user's alone, as a new one is.
            if (file->isOpen() && (append || force)) PrivateFile::KeepPrivate(out);
        }
        if (!file->isOpen()) {
            run.stop("cannot write " + out + ": " + std::strerror(file->error()));
            return;
        }
        if (!file->write(chunk.data(), chunk.size())) {
            run.stop("cannot write " + out + ": " + std::strerror(file->error()));
            file->close();
            return;
        }
        // Counted only after the write succeeded, so the totals shown leave out a chunk that
        // failed.
        recorded += chunk.size();
    });
    run.link().link().dispatcher.setPage(StreamMode::RTK, sink);
    run.link().setMode(StreamMode::RTK);

    const std::string source = run.target().display();
    const ExitCode code = run.run([&] {
        context.progress.show("Recording " + source + " to " + out + ": " + std::to_string(recorded) + " bytes, " +
                              run.elapsedText() + (run.link().connected() ? "" : ", connecting"));
    });
    // A file never opened has nothing to close and counts as closed. Otherwise the result of close
    // matters, as an error may show up only then.
    const bool closed = !file || !file->isOpen() || file->close();
    // The run's own failure takes precedence over a failed close.
    if (code != ExitCode::Done) return code;
    // `file` surely holds a value here, because `closed` is false only when close() was called on
    // it.
    if (!closed) return run.refuse("cannot write " + out + ": " + std::strerror(file->error()));
    context.out << out << ": " << recorded << " bytes from " << source << " in " << run.elapsedText() << '\n'
                << std::flush;
    return ExitCode::Done;
}
