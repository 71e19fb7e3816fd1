// SPDX-License-Identifier: GPL-3.0-or-later
// A long random walk of gestures against the real window (soak_driver.h), checked after
// every event against a model of its own (soak_model.h, soak_checks.h). A few fixed
// seeds run every time, and one drawn from the clock that differs from run to run; a
// failure names its seed, and the same walk comes again with MINEVKA_SOAK_SEED.
//
// Each walk is bounded by a number of events and by wall time, whichever ends it first:
//   MINEVKA_SOAK_SEED     the drawn walk's seed, to replay a failure
//   MINEVKA_SOAK_EVENTS   events to send (default 20000)
//   MINEVKA_SOAK_SECONDS  wall-time cap (default 5)
#include <gtest/gtest.h>

#include <QDateTime>
#include <optional>
#include <ostream>
#include <string>

#include "tests/soak/soak_driver.h"

namespace {

uint64_t EnvNumber(const char* name, uint64_t fallback) {
    bool ok = false;
    const qulonglong value = qEnvironmentVariable(name).toULongLong(&ok);
    return ok ? value : fallback;
}

struct Walk {
    std::string name;
    std::optional<uint64_t> seed;  // none: drawn when the walk starts
    friend void PrintTo(const Walk& w, std::ostream* out) { *out << w.name; }
};

class Soak : public testing::TestWithParam<Walk> {};

TEST_P(Soak, RandomGesturesKeepStateAndPictureInStep) {
    const uint64_t seed = GetParam().seed.value_or(
        EnvNumber("MINEVKA_SOAK_SEED", static_cast<uint64_t>(QDateTime::currentMSecsSinceEpoch())));
    soak::Driver walk(seed, EnvNumber("MINEVKA_SOAK_EVENTS", 20000),
                      static_cast<int64_t>(EnvNumber("MINEVKA_SOAK_SECONDS", 5)) * 1000);
    walk.Run();
}

// The fixed walks win at a preset rank, set records, tie one and go through the size
// dialog, besides what every walk does.
INSTANTIATE_TEST_SUITE_P(Seeds, Soak,
                         testing::Values(Walk{"Seed4", 4}, Walk{"Seed6", 6}, Walk{"Seed11", 11},
                                         Walk{"Drawn", std::nullopt}),
                         [](const testing::TestParamInfo<Walk>& info) { return info.param.name; });

}  // namespace
