#include "cli/RecordCommand.h"

#include "cli/CasterRun.h"
#include "cli/ChunkSink.h"
#include "platform/DateTime.h"
#include "platform/PrivateFile.h"

#include <cstdio>
#include <cstring>

namespace {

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
    if (const auto problem = run.read(options, positional)) return run.refuse(*problem);
    const std::string out = options.value("out").value_or(defaultName(run.target().mountpoint, context.start));
    if (out.empty()) return run.refuse("--out FILE must name a file");
    PrivateFile file(out, PrivateFile::Mode::Replace);
    if (!file.isOpen()) return run.refuse("cannot write " + out + ": " + std::strerror(file.error()));

    std::uint64_t recorded = 0;
    ChunkSink sink([&](std::span<const std::uint8_t> chunk) {
        if (!file.isOpen()) return;
        if (!file.write(chunk.data(), chunk.size())) {
            run.stop("cannot write " + out + ": " + std::strerror(file.error()));
            return;
        }
        recorded += chunk.size();
    });
    run.link().link().dispatcher.setPage(StreamMode::RTK, sink);
    run.link().setMode(StreamMode::RTK);

    const std::string source = run.target().display();
    const ExitCode code = run.run([&] {
        context.progress.show("Recording " + source + " to " + out + ": " + std::to_string(recorded) + " bytes, " +
                              run.elapsedText() + (run.link().connected() ? "" : ", connecting"));
    });
    const bool closed = file.close();
    if (code != ExitCode::Done) return code;
    if (!closed) return run.refuse("cannot write " + out + ": " + std::strerror(file.error()));
    context.out << out << ": " << recorded << " bytes from " << source << " in " << run.elapsedText() << '\n'
                << std::flush;
    return ExitCode::Done;
}
