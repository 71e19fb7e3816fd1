// SPDX-License-Identifier: GPL-3.0-or-later
// Qt's own texts (a text box's context menu, its standard buttons) come from the toolkit's
// translations, which nothing loads by itself.
#pragma once

class QCoreApplication;

namespace desktop {

// Installs Qt's Russian translations on the application, whatever the locale: the whole
// program speaks Russian. False when they are not installed (Debian's
// qt6-translations-l10n); the toolkit's texts then stay English.
bool LoadToolkitTexts(QCoreApplication& app);

}  // namespace desktop
