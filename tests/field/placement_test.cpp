// SPDX-License-Identifier: GPL-3.0-or-later
// Mine placement: what lands where, and what every count says afterwards.
#include <gtest/gtest.h>

#include <set>
#include <utility>
#include <vector>

#include "field/minefield.h"
#include "tests/support/field_fixture.h"

namespace {

// Hands out a fixed list of values, then a simple generator's; counts every draw.
class ScriptedRandom : public field::RandomSource {
public:
    // Without a script the draws come from the generator alone, so one seed gives the same field
    // on each run.
    explicit ScriptedRandom(std::vector<double> script = {}, uint64_t seed = 1)
        : script_(std::move(script)), state_(seed) {}
    // A reseed is only recorded: next_ and state_ keep their values, so the script a test passed
    // in still decides the draws after PlaceMines reseeds.
    void Reseed(float seed) override {
        ++reseeds;
        lastSeed = seed;
    }
    double Next() override {
        ++draws;
        if (next_ < script_.size()) {
            return script_[next_++];
        }
        state_ = state_ * 6364136223846793005ull + 1442695040888963407ull;
        // Dropping 11 bits leaves 53, as many as a double holds exactly, and the divisor is 2^53.
        // The largest result is (2^53 - 1) / 2^53, so it can't round up to 1.
        return static_cast<double>(state_ >> 11) / 9007199254740992.0;
    }
    int reseeds = 0;
    int draws = 0;
    float lastSeed = 0;

private:
    std::vector<double> script_;
    size_t next_ = 0;
    uint64_t state_;
};

// The value that picks position k out of a pool of i.
double Pick(int k, int pool) {
    // Positions count from 1. The result is the middle of the k-th of pool equal slices of [0, 1),
    // so rounding can't push it into the next slice: Pick(1, 64) is 0.0078125, and 64 times that
    // is 0.5.
    return (k - 0.5) / pool;
}

struct Placed {
    // Must stay above field: members are built in the order they are declared, and field's
    // constructor is given this view for both arguments.
    fixture::RecordingView view;
    field::Minefield field{view, view};
};

void Place(Placed& p, int sizeX, int sizeY, int mines, ScriptedRandom& random) {
    params::GameParams params;
    params.SizeX = static_cast<int16_t>(sizeX);
    params.SizeY = static_cast<int16_t>(sizeY);
    params.KolMines = static_cast<int16_t>(mines);
    // PlaceMines is told neither the size nor the mine count, so Reset has to come first.
    p.field.Reset(params);
    p.field.PlaceMines(random, 43210.5f);
}

// Every mine on a field cell, none on the ring, and every other cell (ring included)
// holding its true neighbour count.
void ExpectConsistent(const field::Minefield& f, int mines) {
    const auto& content = f.Content();
    int found = 0;
    for (int r = 0; r <= f.SizeY() + 1; ++r) {
        for (int c = 0; c <= f.SizeX() + 1; ++c) {
            const bool ring = r == 0 || c == 0 || r == f.SizeY() + 1 || c == f.SizeX() + 1;
            if (content(r, c) == field::kMine) {
                EXPECT_FALSE(ring) << "mine on the ring at " << r << "," << c;
                ++found;
                continue;
            }
            int count = 0;
            for (int rr = r - 1; rr <= r + 1; ++rr) {
                for (int cc = c - 1; cc <= c + 1; ++cc) {
                    // The bounds keep the reads inside the ring: for (0, 0) only (0, 1), (1, 0)
                    // and (1, 1) are looked at.
                    if (rr >= 0 && cc >= 0 && rr <= f.SizeY() + 1 && cc <= f.SizeX() + 1 &&
                        (rr != r || cc != c)) {
                        count += content(rr, cc) == field::kMine;
                    }
                }
            }
            EXPECT_EQ(content(r, c), count) << "count at " << r << "," << c;
        }
    }
    // Two mines on one cell would be found once, so this total also proves that the mines are
    // distinct.
    EXPECT_EQ(found, mines);
}

struct Density {
    const char* name;
    int sizeX, sizeY, mines;
};

class PlacementDensity : public testing::TestWithParam<Density> {};

TEST_P(PlacementDensity, EveryMineDistinctAndEveryCountTrue) {
    const Density d = GetParam();
    for (uint64_t seed = 1; seed <= 25; ++seed) {
        ScriptedRandom random({}, seed);
        Placed p;
        Place(p, d.sizeX, d.sizeY, d.mines, random);
        ExpectConsistent(p.field, d.mines);
        // One draw per mine, however dense, and one reseed per game.
        EXPECT_EQ(random.draws, d.mines);
        EXPECT_EQ(random.reseeds, 1);
        EXPECT_FLOAT_EQ(random.lastSeed, 43210.5f);
        // Mines count as closed cells too: the novice field starts at 64, not 54.
        EXPECT_EQ(p.field.ClosedLeft(), d.sizeX * d.sizeY);
        EXPECT_FALSE(p.field.GameOver());
        EXPECT_TRUE(p.view.calls.empty()) << "placement draws nothing";
    }
}

// The two densest_ fields hold (columns - 1) * (rows - 1) mines: 7 * 7 = 49 and 29 * 19 = 551.
// With every_cell the last draw has a pool of one.
INSTANTIATE_TEST_SUITE_P(Fields, PlacementDensity,
                         testing::Values(Density{"novice", 8, 8, 10},
                                         Density{"specialist", 30, 16, 99},
                                         Density{"densest_8x8", 8, 8, 49},
                                         Density{"densest_30x20", 30, 20, 551},
                                         Density{"every_cell", 9, 8, 72}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Placement, PositionsRunRowByRowFromTheTopLeft) {
    struct Case {
        int position;
        int row, column;
    };
    // A position is (row - 1) * 30 + column: 31 gives (2, 1), and 480 = 15 * 30 + 30 gives (16,
    // 30).
    for (const Case c : {Case{31, 2, 1}, Case{480, 16, 30}, Case{1, 1, 1}, Case{30, 1, 30}}) {
        ScriptedRandom random({Pick(c.position, 480)});
        Placed p;
        Place(p, 30, 16, 1, random);
        EXPECT_EQ(p.field.Content()(c.row, c.column), field::kMine) << "position " << c.position;
    }
}

TEST(Placement, TheLastFreeCellTakesThePlaceOfTheOneDrawn) {
    // Drawing position 1 twice on 8 x 8: the second draw finds cell (8, 8), moved there.
    ScriptedRandom random({Pick(1, 64), Pick(1, 63)});
    Placed p;
    Place(p, 8, 8, 2, random);
    EXPECT_EQ(p.field.Content()(1, 1), field::kMine);
    EXPECT_EQ(p.field.Content()(8, 8), field::kMine);
    ExpectConsistent(p.field, 2);
}

TEST(Placement, CornerMineRaisesTheRingAndItsFieldNeighbours) {
    ScriptedRandom random({Pick(1, 64)});
    Placed p;
    Place(p, 8, 8, 1, random);
    const auto& content = p.field.Content();
    // Five of these lie on the ring and three on the field; together they are all the neighbours
    // of (1, 1).
    for (auto [r, c] : std::vector<std::pair<int, int>>{
             {0, 0}, {0, 1}, {0, 2}, {1, 0}, {2, 0}, {1, 2}, {2, 1}, {2, 2}}) {
        EXPECT_EQ(content(r, c), 1) << r << "," << c;
    }
    EXPECT_EQ(content(0, 3), 0);
    EXPECT_EQ(content(3, 0), 0);
}

TEST(Placement, ACountedCellThatBecomesAMineEndsAtMinusOne) {
    // (1, 1) first; then (1, 2), already raised to 1, becomes a mine itself.
    ScriptedRandom random({Pick(1, 64), Pick(2, 63)});
    Placed p;
    Place(p, 8, 8, 2, random);
    EXPECT_EQ(p.field.Content()(1, 2), field::kMine);
    // (1, 3) touches only the mine at (1, 2), while (2, 2) touches both mines.
    EXPECT_EQ(p.field.Content()(1, 3), 1);
    EXPECT_EQ(p.field.Content()(2, 2), 2);
    ExpectConsistent(p.field, 2);
}

TEST(Placement, AValueJustBelowOneStaysInsideThePool) {
    // This is the largest double below 1, so the first draw takes position 64 and the second, out
    // of 63, the one before it.
    ScriptedRandom random({0.99999999999999989, 0.99999999999999989});
    Placed p;
    Place(p, 8, 8, 2, random);
    EXPECT_EQ(p.field.Content()(8, 8), field::kMine);
    EXPECT_EQ(p.field.Content()(8, 7), field::kMine);
    ExpectConsistent(p.field, 2);
}

TEST(Placement, ProgramSourceStaysBelowOneAndFollowsItsSeed) {
    field::TwisterRandom a;
    field::TwisterRandom b;
    a.Reseed(1234.5f);
    b.Reseed(1234.5f);
    for (int i = 0; i < 10000; ++i) {
        const double r = a.Next();
        ASSERT_GE(r, 0.0);
        ASSERT_LT(r, 1.0);
        ASSERT_EQ(r, b.Next());
    }
    // The seeds differ only after the decimal point; if they were cut to whole numbers, both would
    // be 1234 and the check below would fail.
    b.Reseed(1234.75f);
    a.Reseed(1234.5f);
    EXPECT_NE(a.Next(), b.Next());
}

}  // namespace

namespace {

// A field the placement's lists cannot hold, or more mines than cells, is a caller's bug:
// the program stops there instead of writing past the lists.
TEST(PlacementDeathTest, ResetStopsOnAFieldBeyondTheLargest) {
    struct Case {
        const char* name;
        int sizeX, sizeY, mines;
    };
    for (const Case& c :
         {Case{"31_columns", 31, 20, 10}, Case{"21_rows", 30, 21, 10}, Case{"no_columns", 0, 8, 0},
          Case{"more_mines_than_cells", 8, 8, 65}, Case{"negative_mines", 8, 8, -1}}) {
        SCOPED_TRACE(c.name);
        // The statement runs in a child process, so the loop goes on after the stop, and the text
        // must match what the child wrote to stderr.
        EXPECT_DEATH(
            {
                fixture::RecordingView view;
                field::Minefield field(view, view);
                field.Reset({static_cast<int16_t>(c.sizeX), static_cast<int16_t>(c.sizeY),
                             static_cast<int16_t>(c.mines), 3});
            },
            "is no field");
    }
    // The largest field itself, every cell but one mined, fills the lists to the last.
    fixture::RecordingView view;
    field::Minefield field(view, view);
    ScriptedRandom random;
    // 30 * 20 is 600 cells, so the last of the 599 draws still has a pool of two.
    field.Reset({30, 20, 599, 3});
    field.PlaceMines(random, 1.0f);
    int mines = 0;
    for (int r = 1; r <= 20; ++r) {
        for (int c = 1; c <= 30; ++c) {
            mines += field.Content()(r, c) == field::kMine;
        }
    }
    EXPECT_EQ(mines, 599);
}

}  // namespace
