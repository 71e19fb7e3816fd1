// SPDX-License-Identifier: GPL-3.0-or-later
// The rules of play without a window: mine placement and the flood fill.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>

#include "field/field_view.h"
#include "field/minefield.h"
#include "field/random_source.h"
#include "params/game_params.h"

namespace {

// Draws nothing.
class NullView final : public field::FieldView, public field::GameEnd {
public:
    void DrawCell(int16_t, int16_t, field::Tile) override {}
    void DrawCounter(field::CounterIndex, int16_t) override {}
    void DrawFace(field::Face) override {}
    void StopClock() override {}
    void NewRecordFlow(int16_t, int16_t) override {}
};

// A fresh field and its mines, as NewGame has them: the arrays are allocated anew too.
void PlaceMines(benchmark::State& state) {
    const params::GameParams params{static_cast<int16_t>(state.range(0)),
                                    static_cast<int16_t>(state.range(1)),
                                    static_cast<int16_t>(state.range(2)), 3};
    NullView view;
    field::Minefield field(view, view);
    field::TwisterRandom random;
    float seconds = 43200.0f;
    for (auto _ : state) {
        field.Reset(params);
        field.PlaceMines(random, seconds);
        seconds += 0.25f;  // every game another seed, as the time of day moves on
        benchmark::DoNotOptimize(field.Content()(1, 1));
    }
}
BENCHMARK(PlaceMines)
    ->ArgNames({"columns", "rows", "mines"})
    ->Args({30, 16, 99})
    ->Args({30, 20, 551})
    ->Unit(benchmark::kMicrosecond);

// The fresh arrays alone, to tell them apart from the placement above.
void ResetField(benchmark::State& state) {
    const params::GameParams params{30, 20, 551, 3};
    NullView view;
    field::Minefield field(view, view);
    for (auto _ : state) {
        field.Reset(params);
        benchmark::DoNotOptimize(field.Content()(1, 1));
    }
}
BENCHMARK(ResetField)->Unit(benchmark::kMicrosecond);

// One opening that floods a field of 30 × 20 without mines, from each corner. The fill
// scans from the top left, so the bottom right corner needs the most passes.
void FloodFromCorner(benchmark::State& state) {
    constexpr int16_t kColumns = 30;
    constexpr int16_t kRows = 20;
    constexpr std::array<std::array<int16_t, 2>, 4> kCorners{
        {{1, 1}, {1, kColumns}, {kRows, 1}, {kRows, kColumns}}};
    constexpr std::array<const char*, 4> kNames{"top left", "top right", "bottom left",
                                                "bottom right"};
    const auto corner = static_cast<size_t>(state.range(0));
    // No mines: the flood opens all 600 cells and the game is won at the custom rank.
    const params::GameParams params{kColumns, kRows, 0, 3};
    NullView view;
    field::Minefield field(view, view);
    for (auto _ : state) {
        field.Reset(params);
        field.OpenCell(kCorners[corner][0], kCorners[corner][1]);
        benchmark::DoNotOptimize(field.ClosedLeft());
    }
    if (field.ClosedLeft() != 0) {
        state.SkipWithError("the flood did not open the whole field");
    }
    state.SetLabel(kNames[corner]);
}
BENCHMARK(FloodFromCorner)->DenseRange(0, 3)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
