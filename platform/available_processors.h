// How many processors this process may really run on: the CPUs of its affinity mask, fewer
// when its control group's CPU quota allows less (containers, systemd slices, CI runners).
// The hardware's count ignores both, so threads sized by it fight over fewer cores.
#pragma once

#include <optional>
#include <string_view>

// The processors of a cgroup v2 "cpu.max" text ("QUOTA PERIOD", or "max PERIOD" for none),
// rounded up; none without a quota or for a text that is not one.
std::optional<unsigned> parseCpuMax(std::string_view text);

// The processors this process may run on now, at least 1.
unsigned availableProcessors();
