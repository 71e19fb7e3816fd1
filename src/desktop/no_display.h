// SPDX-License-Identifier: GPL-3.0-or-later
// When the toolkit can open no display, the player gets one line that names what is really
// missing: a variable, a server that does not answer, a package.
#pragma once

#include <QString>

namespace desktop {

// What stood in the way of each platform Qt tried, from the environment as Qt reads it
// (QT_QPA_PLATFORM, XDG_SESSION_TYPE, DISPLAY, WAYLAND_DISPLAY, XDG_RUNTIME_DIR) and the
// platform plugins installed; the parts joined by "; ".
QString NoDisplayReason();

}  // namespace desktop
