// SPDX-License-Identifier: GPL-3.0-or-later
// Opening, the flood fill, marks and the end of a game, on fields drawn as text.
#include <gtest/gtest.h>

#include <algorithm>
#include <type_traits>

#include "field/minefield.h"
#include "tests/support/field_fixture.h"

namespace {

// The codes do not mix: a cover code or a bare number is no tile, a tile no face.
using DrawCellCall = decltype(&field::FieldView::DrawCell);
// The one call that must compile. It shows that the argument count and the coordinates are right,
// so the refusals below can only come from the last argument.
static_assert(std::is_invocable_v<DrawCellCall, field::FieldView&, int16_t, int16_t, field::Tile>);
static_assert(
    !std::is_invocable_v<DrawCellCall, field::FieldView&, int16_t, int16_t, field::CoverState>);
static_assert(!std::is_invocable_v<DrawCellCall, field::FieldView&, int16_t, int16_t, int>);
static_assert(
    !std::is_invocable_v<decltype(&field::FieldView::DrawFace), field::FieldView&, field::Tile>);
static_assert(
    !std::is_invocable_v<decltype(&field::Minefield::ShowFace), field::Minefield&, field::Tile>);
// The value has the right type here, so it is the bare int in place of a CounterIndex that is
// refused.
static_assert(!std::is_invocable_v<decltype(&field::Minefield::ShowCounter), field::Minefield&, int,
                                   int16_t>);

using fixture::Picture;

// In the pictures a dot is a closed safe cell, * a closed mine, f and q a flag and a question mark
// on safe cells, F and Q the same on mines, and o an opened cell. The default rank 3 keeps wins
// out of the record flow.
struct Game {
    explicit Game(const Picture& picture, int16_t rang = 3) {
        fixture::Load(field, picture, rang);
        view.ClearScreen(field.SizeY(), field.SizeX());
    }
    // Puts a value on a counter as an earlier game step would have, unrecorded.
    void SetCounter(field::CounterIndex index, int16_t value) {
        // Remembers the length of the call list so that only the calls made by ShowCounter are cut
        // off again.
        const size_t recorded = view.calls.size();
        field.ShowCounter(index, value);
        view.calls.resize(recorded);
    }
    // Must stay above the field, which is built with references to it: members are constructed in
    // this order and destroyed in reverse.
    fixture::RecordingView view;
    field::Minefield field{view, view};
};

int Count(const std::vector<std::string>& calls, const std::string& call) {
    return static_cast<int>(std::count(calls.begin(), calls.end(), call));
}

TEST(OpenCell, NumberedCellOpensAlone) {
    Game g(fixture::Rows(R"(
            *..
            ...
            ...
        )"));
    // Rows and columns count from 1, so this is the centre. It touches the mine at (1, 1), and a
    // numbered cell spreads no further.
    g.field.OpenCell(2, 2);
    EXPECT_EQ(g.view.Screen(), fixture::Rows(R"(
            ---
            -1-
            ---
        )"));
    // Nine cells less the one opened; the mine counts as closed too.
    EXPECT_EQ(g.field.ClosedLeft(), 8);
}

TEST(OpenCell, ZeroRegionOpensWholeWithTheCellsThatTouchIt) {
    Game g(fixture::Rows(R"(
            ......
            ......
            ...*..
            ......
            *.....
            **....
        )"));
    g.field.OpenCell(1, 1);
    // (5, 2) touches only numbered cells and stays closed.
    EXPECT_EQ(g.view.Screen(), fixture::Rows(R"(
            000000
            001110
            001-10
            111110
            --1000
            --1000
        )"));
    // The four mines and the safe cell (5, 2), which is also why the game is not yet won.
    EXPECT_EQ(g.field.ClosedLeft(), 5);
    EXPECT_FALSE(g.field.GameOver());
}

TEST(OpenCell, MarksInsideARegionStayClosedAndShieldWhatLiesBehind) {
    // The ring of marks walls off (3, 3), which nothing else reaches.
    Game g(fixture::Rows(R"(
            .....
            .fqf.
            .f.f.
            .fff.
            ....*
        )"));
    // The question mark at (2, 3) holds the flood back just as the seven flags do.
    g.field.OpenCell(1, 1);
    EXPECT_EQ(fixture::Covers(g.field), fixture::Rows(R"(
            ooooo
            ofqfo
            of.fo
            offfo
            oooo.
        )"));
    EXPECT_FALSE(g.field.GameOver());
}

TEST(OpenCell, OnlyMarkedPathsLeadThere) {
    // The region behind the flags is reached by nothing else and stays closed.
    Game g(fixture::Rows(R"(
            ..f...
            ..f...
            fff...
            ......
            .....*
        )"));
    // The flag at (3, 3) matters as well: a zero cell opens its diagonal neighbours, so without it
    // the flood would slip out from (2, 2).
    g.field.OpenCell(1, 1);
    EXPECT_EQ(fixture::Covers(g.field), fixture::Rows(R"(
            oof...
            oof...
            fff...
            ......
            ......
        )"));
}

TEST(OpenCell, RegionRunningUpAndLeftOpensOverSeveralPasses) {
    // Clicked at the bottom right, the region runs up and to the left: the scan meets
    // its far end before it reaches the cells opened from the click.
    Game g(fixture::Rows(R"(
            *.........
            ..........
            ..........
            ..........
            ..........
            ..........
            ..........
        )"));
    // All 69 safe cells must open from this single click. A scan that stopped after one pass would
    // leave part of the region closed.
    g.field.OpenCell(7, 10);
    EXPECT_EQ(fixture::Covers(g.field), fixture::Rows(R"(
            fooooooooo
            oooooooooo
            oooooooooo
            oooooooooo
            oooooooooo
            oooooooooo
            oooooooooo
        )"));
    // The mine was never flagged by hand; winning draws it as a flag.
    EXPECT_EQ(g.view.Screen()[0], "F100000000");
    EXPECT_EQ(g.view.Screen()[1], "1100000000");
    EXPECT_TRUE(g.field.GameOver());
}

TEST(OpenCell, FlagCycledBackNextToAnOldZeroCellOpensInALaterFlood) {
    Game g(fixture::Rows(R"(
            f.........
            ..........
            ..........
            ****.*****
            ..........
            ..........
            *.........
        )"));
    // Every cell of row 3 touches the mines of row 4, so this flood ends there on numbers and the
    // lower part stays closed.
    g.field.OpenCell(1, 5);
    EXPECT_EQ(g.field.Cover()(1, 1), field::CoverState::Flag);
    // The flag goes back to closed: flag -> question mark -> closed.
    g.field.CycleMark(1, 1);
    g.field.CycleMark(1, 1);
    EXPECT_EQ(g.field.Cover()(1, 1), field::CoverState::Closed);
    // A flood far away, under the wall, also works from the old zero cells up there.
    g.field.OpenCell(6, 10);
    // Its neighbours (1, 2), (2, 1) and (2, 2) were opened as zeros by the first flood, and the
    // second one opens what is closed around them.
    EXPECT_EQ(g.field.Cover()(1, 1), field::CoverState::Opened);
    EXPECT_EQ(g.view.Screen()[0][0], '0');
}

TEST(OpenCell, WinInsideAFloodFillCallsGameWonOnce) {
    Game g(fixture::Rows(R"(
            .....
            .....
            ....*
        )"),
           /*rang=*/0);
    // A value the test can recognise when the win hands the clock's reading to the record flow.
    g.SetCounter(field::CounterIndex::Clock, 42);
    g.field.OpenCell(1, 1);
    EXPECT_EQ(g.view.recordFlows, 1);
    EXPECT_EQ(g.view.recordRang, 0);
    EXPECT_EQ(g.view.recordSeconds, 42);
    EXPECT_EQ(Count(g.view.calls, "face 1"), 1);
    EXPECT_EQ(Count(g.view.calls, "stop clock"), 1);
    EXPECT_TRUE(g.field.GameOver());
    // Screen() is indexed from 0, so this is the mine at (3, 5).
    EXPECT_EQ(g.view.Screen()[2][4], 'F');
    // The win sets the counter to 0 although the player placed no flag.
    EXPECT_EQ(g.field.Counters().MinesLeft(), 0);
}

TEST(OpenCell, WinDrawsEveryUnopenedCellFlaggedThenCounterFaceAndClock) {
    Game g(fixture::Rows(R"(
            Qf
            *o
            F.
        )"),
           /*rang=*/1);
    // Touches the mines at (2, 1) and (3, 1), so it opens alone as a 2.
    g.field.OpenCell(3, 2);
    EXPECT_FALSE(g.field.GameOver()) << "the flagged safe cell (1, 2) is still closed";
    g.field.CycleMark(1, 2);  // flag -> question mark
    g.field.CycleMark(1, 2);  // -> closed
    // Leaves only the calls of the winning click to compare.
    g.view.calls.clear();
    g.field.OpenCell(1, 2);
    // The order is part of the check. The clicked cell comes first, tile 13 for its number 2; then
    // each mine gets flag tile 1, even (3, 1), which was flagged already. The record flow starts
    // last, after the clock has stopped, with rank 1 and 0 seconds.
    EXPECT_EQ(g.view.calls,
              (std::vector<std::string>{"cell 1 2 13", "cell 1 1 1", "cell 2 1 1", "cell 3 1 1",
                                        "counter 0 0", "face 1", "stop clock", "record 1 0"}));
    EXPECT_EQ(fixture::Covers(g.field), fixture::Rows(R"(
            fo
            fo
            fo
        )"));
}

TEST(OpenCell, AllMinesFlaggedButASafeCellClosedIsNotAWin) {
    Game g(fixture::Rows(R"(
            F..
            ...
        )"));
    // Opens a 1 beside the flagged mine. Four safe cells are still closed, and a win depends on
    // those, not on the flags.
    g.field.OpenCell(1, 2);
    EXPECT_FALSE(g.field.GameOver());
    EXPECT_EQ(g.view.face, field::Face::Normal);
    EXPECT_EQ(g.field.ClosedLeft(), 5);
}

TEST(OpenCell, CustomRankWinNeverReachesTheRecordFlow) {
    Game g(fixture::Rows(R"(
            *..
        )"),
           /*rang=*/3);
    // A zero cell, so (1, 2) opens with it and the game is won by this click.
    g.field.OpenCell(1, 3);
    EXPECT_TRUE(g.field.GameOver());
    EXPECT_EQ(g.view.recordFlows, 0);
}

TEST(OpenCell, MarkedOrOpenedCellsAreNotOpened) {
    Game g(fixture::Rows(R"(
            fq*
            o..
        )"));
    g.view.calls.clear();
    for (auto [r, c] : {std::pair{1, 1}, {1, 2}, {2, 1}}) {
        g.field.OpenCell(static_cast<int16_t>(r), static_cast<int16_t>(c));
    }
    EXPECT_TRUE(g.view.calls.empty());
    // Six cells less the opened one: flagged and questioned cells still count as closed.
    EXPECT_EQ(g.field.ClosedLeft(), 5);
}

TEST(GameLost, ShowsTheHitMineOtherMinesAndWrongFlagsOnly) {
    Game g(fixture::Rows(R"(
            *Ff.
            Qq.o
            ..*.
        )"));
    // The field has four mines, so 7 can only survive if the loss leaves the counter alone.
    g.SetCounter(field::CounterIndex::Mines, 7);
    g.field.OpenCell(3, 3);
    // X is the mine that was hit and W the flag on a safe cell. The right flag at (1, 2) and the
    // question mark on the safe cell (2, 2) are not redrawn, but the questioned mine at (2, 1) is
    // shown.
    EXPECT_EQ(g.view.Screen(), fixture::Rows(R"(
            *-W-
            *---
            --X-
        )"));
    EXPECT_EQ(g.view.calls.front(), "cell 3 3 3");
    EXPECT_EQ(g.view.calls.back(), "stop clock");
    EXPECT_EQ(g.view.face, field::Face::Lost);
    EXPECT_TRUE(g.field.GameOver());
    // The loss changes no cover and no counter.
    EXPECT_EQ(fixture::Covers(g.field), fixture::Rows(R"(
            .ff.
            qq.o
            ....
        )"));
    EXPECT_EQ(g.field.Counters().MinesLeft(), 7);
    // Twelve cells less the one opened beforehand; the mine that was hit still counts as closed.
    EXPECT_EQ(g.field.ClosedLeft(), 11);
}

TEST(CycleMark, FollowsItsTable) {
    struct Case {
        const char* name;
        char before;
        int16_t counter;
        char coverAfter;
        std::vector<std::string> calls;
        int16_t counterAfter;
    };
    // Placing a flag takes one from the mine counter and turning it into a question mark gives it
    // back; the step to closed leaves the counter alone. At 0 a closed cell takes no flag and
    // nothing is drawn.
    const std::vector<Case> cases{
        {"closed_to_flag", '.', 3, 'f', {"cell 1 1 1", "counter 0 2"}, 2},
        {"closed_refused_at_zero", '.', 0, '.', {}, 0},
        {"flag_to_question", 'f', 0, 'q', {"cell 1 1 2", "counter 0 1"}, 1},
        {"question_to_closed", 'q', 5, '.', {"cell 1 1 0"}, 5},
        {"opened_unchanged", 'o', 5, 'o', {}, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cell under test is the first of three, as in "f.*".
        Game g({std::string(1, c.before) + ".*"});
        g.SetCounter(field::CounterIndex::Mines, c.counter);
        g.field.CycleMark(1, 1);
        EXPECT_EQ(fixture::Covers(g.field)[0][0], c.coverAfter);
        EXPECT_EQ(g.view.calls, c.calls);
        EXPECT_EQ(g.field.Counters().MinesLeft(), c.counterAfter);
    }
}

TEST(CycleMark, AQuestionMarkFreesAFlagForAnotherCell) {
    Game g(fixture::Rows(R"(
            ..*
        )"));
    g.SetCounter(field::CounterIndex::Mines, 1);
    g.field.CycleMark(1, 1);
    // Refused: the first flag took the counter from 1 to 0.
    g.field.CycleMark(1, 2);
    EXPECT_EQ(fixture::Covers(g.field)[0], "f..") << "no flag left at counter 0";
    // Flag to question mark brings the counter back to 1, which the next call spends on (1, 2).
    g.field.CycleMark(1, 1);
    g.field.CycleMark(1, 2);
    EXPECT_EQ(fixture::Covers(g.field)[0], "qf.");
    EXPECT_EQ(g.field.Counters().MinesLeft(), 0);
}

TEST(Counters, ANewFieldCountsItsMinesAndTheClockHoldsAt999) {
    Game g(fixture::Rows(R"(
            ..*
        )"));
    EXPECT_EQ(g.field.Counters().MinesLeft(), 1);
    EXPECT_EQ(g.field.Counters().Seconds(), 0);
    g.SetCounter(field::CounterIndex::Clock, 998);
    g.field.AddSecond();
    g.field.AddSecond();  // 1000: neither kept nor drawn
    // The limit holds for the mine counter too, so it keeps its 1.
    g.field.ShowCounter(field::CounterIndex::Mines, 1000);
    // One call in all: 998 was set unrecorded, 999 was drawn, and both attempts at 1000 left no
    // trace.
    EXPECT_EQ(g.view.calls, std::vector<std::string>{"counter 1 999"});
    EXPECT_EQ(g.field.Counters().Seconds(), 999);
    EXPECT_EQ(g.field.Counters().MinesLeft(), 1);
}

}  // namespace
