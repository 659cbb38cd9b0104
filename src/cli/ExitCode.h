// How satprobe ends, for the scripts and CI jobs that run it.
#pragma once

enum class ExitCode : int {
    Done = 0,             // the work is done, or the run's criterion is met
    CriterionNotMet = 1,  // the run finished but its criterion is not met
    Error = 2,            // nothing meaningful was done: bad arguments, a file that cannot be read, ...
};

inline int exitStatus(ExitCode code) { return static_cast<int>(code); }
