// SPDX-License-Identifier: GPL-3.0-or-later
#include "store/key_iterations.h"

#include <atomic>

namespace store {

namespace {

std::atomic<bool> testIterations{false};

} // namespace

int keyIterations(int releaseCount)
{
    // Relaxed loads suffice: the flag guards no other data, only which of two counts a derivation
    // uses.
    return testIterations.load(std::memory_order_relaxed) ? kTestKeyIterations : releaseCount;
}

void useTestKeyIterations(bool on)
{
    testIterations.store(on, std::memory_order_relaxed);
}

} // namespace store
