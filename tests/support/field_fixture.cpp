// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/field_fixture.h"

#include <algorithm>

namespace fixture {

// Turns text pictures into minefield positions and back, and logs what a field draws. A raw string
// becomes equal-width rows here, Load turns those rows into mines, neighbour counts and covers,
// and Covers reads the covers out again. RecordingView stands on the drawing side: it appends each
// draw or end-of-game call to one ordered list and also keeps the latest state, so a test can
// check either the sequence or the result.
Picture Rows(std::string_view text) {
    Picture rows;
    while (!text.empty()) {
        // With no newline left, find returns npos, so the minimum takes the rest of the text as
        // the last line.
        const size_t end = std::min(text.find('\n'), text.size());
        std::string_view line = text.substr(0, end);
        // Skips the newline too, but is capped because remove_prefix past the end is undefined.
        text.remove_prefix(std::min(end + 1, text.size()));
        // Only leading spaces go; a trailing space stays and widens the row.
        line.remove_prefix(std::min(line.find_first_not_of(' '), line.size()));
        if (!line.empty()) {
            rows.emplace_back(line);
        }
    }
    return rows;
}

// Resets the text screen alone; the call log, face and record fields keep their values.
void RecordingView::ClearScreen(int rows, int columns) {
    screen_.assign(static_cast<size_t>(rows), std::string(static_cast<size_t>(columns), '-'));
}

void RecordingView::DrawCell(int16_t row, int16_t column, field::Tile tile) {
    // Indexed by tile code, so opened tiles run backwards from 8: code 12 gives '3'.
    static const char kTiles[] = "#F?XW*n876543210";
    const int code = static_cast<int>(tile);
    // Cells count from 1, the strings from 0; at() throws for a cell outside the cleared size.
    screen_.at(row - 1).at(column - 1) = kTiles[code];
    calls.push_back("cell " + std::to_string(row) + " " + std::to_string(column) + " " +
                    std::to_string(code));
}

void RecordingView::DrawCounter(field::CounterIndex index, int16_t value) {
    calls.push_back("counter " + std::to_string(static_cast<int>(index)) + " " +
                    std::to_string(value));
}

void RecordingView::DrawFace(field::Face state) {
    face = state;
    calls.push_back("face " + std::to_string(static_cast<int>(state)));
}

void RecordingView::StopClock() {
    clockRunning = false;
    calls.push_back("stop clock");
}

void RecordingView::NewRecordFlow(int16_t rang, int16_t seconds) {
    // Counted as well as stored, so a second record flow shows even with the same rank and time.
    ++recordFlows;
    recordRang = rang;
    recordSeconds = seconds;
    calls.push_back("record " + std::to_string(rang) + " " + std::to_string(seconds));
}

Picture RecordingView::Screen() const {
    return screen_;
}

void Load(field::Minefield& field, const Picture& picture, int16_t rang) {
    params::GameParams params;
    params.SizeY = static_cast<int16_t>(picture.size());
    // The first row sets the width, so the picture can't be empty and later rows must be at least
    // as long.
    params.SizeX = static_cast<int16_t>(picture.at(0).size());
    params.Rang = rang;
    int mines = 0;
    for (const std::string& line : picture) {
        for (char ch : line) {
            mines += ch == '*' || ch == 'F' || ch == 'Q';
        }
    }
    params.KolMines = static_cast<int16_t>(mines);
    field.Reset(params);

    const int rows = params.SizeY;
    const int columns = params.SizeX;
    field::CellGrid content(rows, columns);
    field::CoverGrid cover(rows, columns);
    auto isMine = [&](int r, int c) {
        // The counting below asks about cells up to two outside the field, where the picture has
        // no character.
        if (r < 1 || c < 1 || r > rows || c > columns) {
            return false;
        }
        const char ch = picture[r - 1][c - 1];
        return ch == '*' || ch == 'F' || ch == 'Q';
    };
    // Starts at 0 and ends one past the field to fill the ring: a mine at (1,1) gives content(0,0)
    // a count of 1.
    for (int r = 0; r <= rows + 1; ++r) {
        for (int c = 0; c <= columns + 1; ++c) {
            if (isMine(r, c)) {
                content(r, c) = field::kMine;
                continue;
            }
            int16_t count = 0;
            for (int rr = r - 1; rr <= r + 1; ++rr) {
                for (int cc = c - 1; cc <= c + 1; ++cc) {
                    count = static_cast<int16_t>(count + isMine(rr, cc));
                }
            }
            content(r, c) = count;
        }
    }
    for (int r = 1; r <= rows; ++r) {
        for (int c = 1; c <= columns; ++c) {
            // Only the cover is chosen here; 'f' and 'F' differ in the mine already put into
            // content.
            switch (picture[r - 1][c - 1]) {
                case 'f':
                case 'F':
                    cover(r, c) = field::CoverState::Flag;
                    break;
                case 'q':
                case 'Q':
                    cover(r, c) = field::CoverState::Question;
                    break;
                case 'o':
                    cover(r, c) = field::CoverState::Opened;
                    break;
                default:
                    break;
            }
        }
    }
    field.LoadPosition(content, cover);
}

// Mines don't show: a cell loaded from '*' reads back as '.', and one from 'F' as 'f'.
Picture Covers(const field::Minefield& field) {
    static const char kCovers[] = ".fqo";
    Picture out;
    for (int r = 1; r <= field.SizeY(); ++r) {
        std::string line;
        for (int c = 1; c <= field.SizeX(); ++c) {
            line += kCovers[static_cast<int>(field.Cover()(r, c))];
        }
        out.push_back(line);
    }
    return out;
}

}  // namespace fixture
