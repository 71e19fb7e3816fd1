// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/web_browser.h"

#include <QDesktopServices>
#include <QUrl>

#include <utility>

namespace dialogs {

namespace {

void OpenOnDesktop(const QString& address) {
    // Nothing to tell the player when no handler is found: the box stays as it is.
    QDesktopServices::openUrl(QUrl(address));
}

WebBrowser::Opener& CurrentOpener() {
    static WebBrowser::Opener opener = OpenOnDesktop;
    return opener;
}

}  // namespace

WebBrowser::WebBrowser(QWidget* parent) : QWidget(parent) {
    setFocusPolicy(Qt::NoFocus);
}

void WebBrowser::Navigate(const QString& address) {
    CurrentOpener()(address);
}

WebBrowser::Opener WebBrowser::SetOpener(Opener opener) {
    return std::exchange(CurrentOpener(), opener ? std::move(opener) : Opener(OpenOnDesktop));
}

}  // namespace dialogs
