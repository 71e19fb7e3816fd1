// SPDX-License-Identifier: GPL-3.0-or-later
// Ends the program the normal way when the session asks it to (SIGTERM, SIGINT, SIGHUP):
// open dialogs are closed, then the main window, so the settings are saved as at any
// close. The signal handler only writes a byte to a pipe; the rest runs on the GUI thread.
// The end of the display is one more way the window closes: the close comes from an exit
// handler then.
#pragma once

#include <QObject>
#include <QTimer>

class QSocketNotifier;
class QWidget;

namespace game {

class TerminationSignals final : public QObject {
public:
    explicit TerminationSignals(QWidget& mainWindow);
    ~TerminationSignals() override;

private:
    void Arrived();
    void CloseNext();

    QWidget& mainWindow_;
    QSocketNotifier* notifier_ = nullptr;
    // Closing a dialog can open the next one (the record flow), so keep at it.
    QTimer closer_;
};

}  // namespace game
