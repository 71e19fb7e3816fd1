// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/store_paths.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>

#include "settings/system_calls.h"

namespace modSettings::paths {

std::string FollowLinks(const std::string& path) {
    std::string at = path;
    // The bound ends a circle of links: after 40 hops the path reached so far is returned.
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st {};
        // lstat looks at the link itself, where stat would follow it. A missing file also ends the
        // chain, so a dangling link gives the path it points to.
        if (lstat(at.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) {
            break;
        }
        std::string next(PATH_MAX, '\0');
        const ssize_t length = readlink(at.c_str(), next.data(), next.size());
        // readlink cuts a long target without an error, so a full buffer may hold only part of it;
        // the link's own path is kept then.
        if (length <= 0 || static_cast<size_t>(length) >= next.size()) {
            break;
        }
        next.resize(static_cast<size_t>(length));
        // A relative link is relative to the folder the link itself is in.
        at = next.front() == '/' ? next : FolderOf(at) + "/" + next;
    }
    return at;
}

std::string FolderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string(".")
           : slash == 0               ? std::string("/")
                                      : path.substr(0, slash);
}

std::string NameOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool MakeFolders(const std::string& folder) {
    struct stat st {};
    if (stat(folder.c_str(), &st) == 0) {
        return S_ISDIR(st.st_mode);
    }
    const std::string parent = FolderOf(folder);
    // The recursion stops at "/" or ".", each of which is its own FolderOf.
    if (parent != folder && !MakeFolders(parent)) {
        return false;
    }
    // Another process may make the folder after the stat above, so EEXIST counts as success.
    return Call(SystemCall::MakeFolder, [&] { return mkdir(folder.c_str(), 0777); }) == 0 ||
           errno == EEXIST;
}

}  // namespace modSettings::paths
