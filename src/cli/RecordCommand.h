// `satprobe record CASTER [--out FILE] [--append | --force] [--duration S]`: receives a stream as
// the window does (reconnects after silence, refusals end the run) and writes its bytes, without
// the caster's status line, to a file private to the user: --out, else MOUNT-YYYYMMDD-HHMMSS.rtcm
// in the working folder. An existing file is refused unless --append or --force says what to do
// with it, and nothing is created, emptied or replaced before the first byte arrives; a link is
// never followed. It ends after --duration seconds or when interrupted, and prints what it
// recorded.
#pragma once

#include "cli/CommandContext.h"
#include "cli/ExitCode.h"
#include "cli/OptionValues.h"

#include <string>
#include <vector>

ExitCode runRecord(const OptionValues& options, const std::vector<std::string>& positional,
                   const CommandContext& context);
