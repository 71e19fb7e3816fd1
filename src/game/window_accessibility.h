// SPDX-License-Identifier: GPL-3.0-or-later
// What a screen reader finds on the main window's client area: the face as the button
// «Новая игра», the two counters named with their values, and the field. The area is one
// picture to Qt, so these are parts the accessibility tree alone knows of.
#pragma once

namespace game {

// Teaches Qt's accessibility how to see frmGame's client area; once per program, before
// a screen reader asks. The pointer and the picture are untouched.
void InstallWindowAccessibility();

}  // namespace game
