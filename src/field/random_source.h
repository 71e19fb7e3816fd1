// SPDX-License-Identifier: GPL-3.0-or-later
// The random source for mine placement: reseedable, values in [0, 1).
#pragma once

#include <cstdint>
#include <random>

namespace field {

class RandomSource {
public:
    virtual ~RandomSource() = default;
    virtual void Reseed(float seed) = 0;
    virtual double Next() = 0;  // 0 <= r < 1
};

// The program's source: a 64-bit Mersenne twister seeded from the seed's bits. One draw
// makes one value, which keeps the densest placement cheap.
class TwisterRandom final : public RandomSource {
public:
    void Reseed(float seed) override;
    double Next() override;

private:
    std::mt19937_64 engine_;
};

}  // namespace field
