// SPDX-License-Identifier: GPL-3.0-or-later
// What a screen reader finds on the main window's client area: the face as the button
// «Новая игра», the two counters named with their values, and the field as a table whose
// cells name their row, column and state, the keyboard's cursor on the focused one. The
// area is one picture to Qt, so these are parts the accessibility tree alone knows of.
#pragma once

class QAccessibleEvent;
class QWidget;

namespace game {

// Teaches Qt's accessibility how to see frmGame's client area; once per program, before
// a screen reader asks. The pointer and the picture are untouched.
void InstallWindowAccessibility();

// What a screen reader is told as the game goes on, for frmGame's client area; each does
// nothing while no screen reader listens.
// The cursor's cell takes the focus.
void TellCursorMoved(QWidget* client);
// The cursor's cell is named anew if its state changed.
void TellCellsChanged(QWidget* client);
// The game's end, once: the face's description becomes the outcome.
void TellGameEnded(QWidget* client);
// A new game: its end is still to be told.
void TellNewGame(QWidget* client);

// For tests, where no screen reader can listen: every event told goes to `listener` as well,
// and is told even with no screen reader. Null stops it.
void ListenAsScreenReader(void (*listener)(QAccessibleEvent*));

}  // namespace game
