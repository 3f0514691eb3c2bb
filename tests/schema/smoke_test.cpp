/*
 * Checks only that the test target builds and runs.
 */
#include "common/testing.h"
TEST(Smoke, Builds) { SUCCEED(); }
