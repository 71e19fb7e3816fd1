// SPDX-License-Identifier: GPL-3.0-or-later
// Where the store's file is: the end of its chain of links, and the folder it is in.
#pragma once

#include <string>

namespace modSettings::paths {

// The file a chain of symbolic links ends at (a dotfile manager links the store into a
// repository of its own): that file is read and replaced, the links are kept.
std::string FollowLinks(const std::string& path);

std::string FolderOf(const std::string& path);
std::string NameOf(const std::string& path);

// mkdir -p; true when the folder is there.
bool MakeFolders(const std::string& folder);

}  // namespace modSettings::paths
