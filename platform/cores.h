#pragma once
// How many processor cores this process may run on: the cores its affinity mask allows
// (taskset, a container's cpuset), lowered to a CPU quota of its control group where one
// is set (cgroup v2 cpu.max, v1 cpu.cfs_quota_us over cpu.cfs_period_us, rounded up).
// The machine's core count is only the ceiling: eight workers on two allowed cores wait
// on each other instead of working. Always at least 1; a control file that cannot be
// read or parsed sets no limit.

namespace Platform {

unsigned UsableCores();

} // namespace Platform
