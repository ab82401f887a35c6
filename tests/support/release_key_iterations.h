// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Test programs derive keys with few rounds (see the test main). A program whose tests hand data
// folders to the shipped programs, or read the folders the build writes, includes this header
// once: its folders are then keyed with the full counts, as those programs key theirs.

#include "store/key_iterations.h"

#include <gtest/gtest.h>

namespace testsupport {

class ReleaseKeyIterations : public ::testing::Environment {
public:
    void SetUp() override { store::useTestKeyIterations(false); }
};

inline ::testing::Environment* const kReleaseKeyIterations =
    ::testing::AddGlobalTestEnvironment(new ReleaseKeyIterations);

} // namespace testsupport
