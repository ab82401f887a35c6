// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace store {

// The PBKDF2 round counts of the password derivations (table key, folder key record, start-up
// password hash) come from here. A test program lowers them once in its main, so that the many
// data folders a test run makes and opens cost no time; nothing in the programs calls
// useTestKeyIterations, and no input, setting or environment variable reaches it, so a
// release run always derives with the full counts.
//
// The table key's count is part of how every table file is encrypted (no file records it), so
// tables written under the test count open only under the test count.

// The count a new derivation uses: releaseCount, or the test count in a test program.
int keyIterations(int releaseCount);

// The lowest count a key record or password hash may carry.
inline constexpr int kTestKeyIterations = 1000;

void useTestKeyIterations(bool on);

} // namespace store
