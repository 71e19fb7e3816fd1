// SPDX-License-Identifier: GPL-3.0-or-later
// The program's pictures, made into arrays of pixels by the build: the three sprite sheets
// and the window's icon. Reading them decodes and copies nothing.
#pragma once

#include <QIcon>
#include <QImage>

namespace game {

// Sheet 101 (cells), 102 (digits) or 103 (faces) in plain 32-bit pixels; a null image for any
// other number. The image reads the program's own data and is never written to.
QImage Sheet(int number);

// The window's icon at the sizes a window manager draws in a title bar and a task switcher,
// 16 to 64 pixels; the larger ones are the icon theme's, found by the desktop entry.
QIcon WindowIcon();

}  // namespace game
