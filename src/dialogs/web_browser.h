// SPDX-License-Identifier: GPL-3.0-or-later
// A stand-in for the browser control of the About box: it only hands an address to
// whatever opens addresses on this desktop.
#pragma once

#include <QString>
#include <QWidget>

#include <functional>

namespace dialogs {

class WebBrowser : public QWidget {
    Q_OBJECT

public:
    using Opener = std::function<void(const QString& address)>;

    explicit WebBrowser(QWidget* parent = nullptr);

    // Opens a "mailto:" or "http://" address; whether that worked is not reported.
    void Navigate(const QString& address);

    // Replaces the opener of every WebBrowser (tests must never launch a real browser)
    // and returns the previous one; an empty opener restores the desktop's.
    static Opener SetOpener(Opener opener);
};

}  // namespace dialogs
