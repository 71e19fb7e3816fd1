// SPDX-License-Identifier: GPL-3.0-or-later
#include "desktop/no_display.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <QByteArray>
#include <QFile>
#include <QLibraryInfo>
#include <QStringList>
#include <cstring>

namespace desktop {

namespace {

// The platforms Qt tries, in its order: QT_QPA_PLATFORM's list when set, otherwise the
// session's kind (Qt passes over a Wayland session on GNOME), otherwise X11.
QStringList PlatformsTried() {
    const QString asked = qEnvironmentVariable("QT_QPA_PLATFORM");
    if (!asked.isEmpty()) {
        QStringList names;
        // An entry may carry options after a colon, so "wayland:x;xcb" gives "wayland" and "xcb",
        // in that order.
        for (const QString& entry : asked.split(u';', Qt::SkipEmptyParts)) {
            names.append(entry.section(u':', 0, 0));
        }
        return names;
    }
    // Lower case lets a value such as "ubuntu:GNOME" match "gnome" below, which turns a Wayland
    // session into "xcb".
    const QString desktops = (qEnvironmentVariable("XDG_CURRENT_DESKTOP") + u' ' +
                              qEnvironmentVariable("XDG_SESSION_DESKTOP"))
                                 .toLower();
    if (qEnvironmentVariable("XDG_SESSION_TYPE") == u"wayland" && !desktops.contains(u"gnome")) {
        return {QStringLiteral("wayland")};
    }
    return {QStringLiteral("xcb")};
}

bool PluginInstalled(const char* file) {
    return QFile::exists(QLibraryInfo::path(QLibraryInfo::PluginsPath) +
                         QStringLiteral("/platforms/") + QLatin1String(file));
}

// True when a program listens on the Unix socket at path.
bool Answers(const QString& path) {
    const QByteArray name = QFile::encodeName(path);
    sockaddr_un address{};
    // A name that would fill sun_path completely is refused too: the zeroed array must keep at
    // least one zero byte after the copy, which leaves out the terminator.
    if (name.size() >= static_cast<qsizetype>(sizeof(address.sun_path))) {
        return false;
    }
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, name.constData(), static_cast<size_t>(name.size()));
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        return false;
    }
    // The file's existence would not be enough, since a socket file can outlive its program; only
    // a listener lets connect succeed. No data is sent before the close.
    const bool connected =
        connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0;
    close(fd);
    return connected;
}

// Checks plugin, directory and socket in turn and names the first obstacle, since each later check
// matters only once the earlier ones pass.
QString WaylandReason() {
    if (!PluginInstalled("libqwayland-generic.so")) {
        return QStringLiteral("Wayland needs the qt6-wayland package");
    }
    QString display = qEnvironmentVariable("WAYLAND_DISPLAY", QStringLiteral("wayland-0"));
    // An absolute WAYLAND_DISPLAY is used as it stands; "wayland-1" with a runtime directory of
    // /run/user/1000 becomes /run/user/1000/wayland-1.
    if (!display.startsWith(u'/')) {
        const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
        if (runtime.isEmpty()) {
            return QStringLiteral("Wayland needs XDG_RUNTIME_DIR, which is not set");
        }
        display = runtime + u'/' + display;
    }
    return Answers(display)
               ? QStringLiteral("the Wayland display %1 refused the connection").arg(display)
               : QStringLiteral("no Wayland compositor answers at %1").arg(display);
}

QString X11Reason() {
    if (!PluginInstalled("libqxcb.so")) {
        return QStringLiteral("X11 needs the qt6-qpa-plugins package");
    }
    const QString display = qEnvironmentVariable("DISPLAY");
    if (display.isEmpty()) {
        return QStringLiteral("X11 needs DISPLAY, which is not set");
    }
    // Unlike for Wayland, no connection is tried here: the server is named by elimination, once
    // the plugin and DISPLAY are both found.
    return QStringLiteral("no X server answers at DISPLAY=%1").arg(display);
}

}  // namespace

QString NoDisplayReason() {
    QStringList reasons;
    for (const QString& platform : PlatformsTried()) {
        // Variants such as "wayland-egl" share the checks for plain "wayland".
        if (platform == u"wayland" || platform.startsWith(u"wayland-")) {
            reasons.append(WaylandReason());
        } else if (platform == u"xcb") {
            reasons.append(X11Reason());
        } else {
            reasons.append(QStringLiteral("QT_QPA_PLATFORM names %1, which cannot open a display")
                               .arg(platform));
        }
    }
    // "wayland;wayland-egl" yields the same sentence twice; one copy is kept, at its first place.
    reasons.removeDuplicates();
    return reasons.join(QStringLiteral("; "));
}

}  // namespace desktop
