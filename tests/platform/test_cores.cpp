// The usable core count follows the affinity mask: a process pinned to one core gets one
// worker, whatever the machine has.
#include "platform/cores.h"

#include <gtest/gtest.h>

#include <sched.h>

#include <vector>

namespace {

// Restores the test process's affinity mask however the test ends.
class PinnedCores : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_EQ(::sched_getaffinity(0, sizeof original_, &original_), 0); }
    void TearDown() override { ::sched_setaffinity(0, sizeof original_, &original_); }

    std::vector<int> AllowedCores() const {
        std::vector<int> cores;
        for (int c = 0; c < CPU_SETSIZE; ++c) {
            if (CPU_ISSET(c, &original_)) {
                cores.push_back(c);
            }
        }
        return cores;
    }
    void PinTo(const std::vector<int>& cores) {
        cpu_set_t set;
        CPU_ZERO(&set);
        for (const int c : cores) {
            CPU_SET(c, &set);
        }
        ASSERT_EQ(::sched_setaffinity(0, sizeof set, &set), 0);
    }

    cpu_set_t original_{};
};

TEST_F(PinnedCores, CountsTheAffinityMaskNotTheMachine) {
    const std::vector<int> allowed = AllowedCores();
    ASSERT_FALSE(allowed.empty());
    const unsigned all = Platform::UsableCores();
    EXPECT_GE(all, 1u);
    EXPECT_LE(all, allowed.size());

    PinTo({allowed.front()});
    EXPECT_EQ(Platform::UsableCores(), 1u);

    if (allowed.size() >= 2) {
        PinTo({allowed[0], allowed[1]});
        // A CPU quota may lower it further, never raise it.
        EXPECT_GE(Platform::UsableCores(), 1u);
        EXPECT_LE(Platform::UsableCores(), 2u);
        EXPECT_LE(Platform::UsableCores(), all);
    }
}

} // namespace
