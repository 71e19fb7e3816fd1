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

// The program's source: a Mersenne twister seeded from the seed's bits.
class TwisterRandom final : public RandomSource {
public:
    void Reseed(float seed) override;
    double Next() override;

private:
    std::mt19937 engine_;
};

}  // namespace field
