// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/beside_names.h"

#include <dirent.h>

#include <algorithm>
#include <cerrno>

#include "settings/store_paths.h"
#include "settings/system_calls.h"

namespace modSettings::beside {
namespace {

// A decimal number without a leading zero, as this program writes PIDs and counts.
bool TakeNumber(std::string_view& text, long long* number) {
    size_t digits = 0;
    while (digits < text.size() && text[digits] >= '0' && text[digits] <= '9') {
        ++digits;
    }
    // Ten digits hold any 32-bit PID and keep std::stoll far from overflow. Refusing a leading
    // zero refuses "0" too, so a number taken is at least 1.
    if (digits == 0 || digits > 10 || text[0] == '0') {
        return false;
    }
    *number = std::stoll(std::string(text.substr(0, digits)));
    text.remove_prefix(digits);
    return true;
}

// "PID-N" at the start of rest; the PID, or 0.
pid_t TakePidAndCount(std::string_view& rest) {
    long long pid = 0;
    long long count = 0;
    if (!TakeNumber(rest, &pid) || !rest.starts_with('-')) {
        return 0;
    }
    rest.remove_prefix(1);
    if (!TakeNumber(rest, &count)) {
        return 0;
    }
    // Ten digits can still exceed a 32-bit PID: 4294967297 would be cut to 1 by the cast, so it
    // gives 0 instead.
    return pid > 0 && pid <= 0x7FFFFFFF ? static_cast<pid_t>(pid) : 0;
}

}  // namespace

pid_t LeftoverPid(std::string_view rest) {
    if (rest.starts_with("new-")) {
        rest.remove_prefix(4);
    } else if (rest.starts_with("check-")) {
        rest.remove_prefix(6);
    } else {
        return 0;
    }
    const pid_t pid = TakePidAndCount(rest);
    // The whole name has to match: "new-123-4.lock" leaves ".lock" and gives 123, while
    // "new-123-4x" leaves "x" and gives 0.
    return rest.empty() || rest == ".lock" ? pid : 0;
}

bool IsPending(std::string_view rest) {
    if (!rest.starts_with("pending-")) {
        return false;
    }
    rest.remove_prefix(8);
    return TakePidAndCount(rest) != 0 && rest.empty();
}

// On failure rests is empty and errno holds the reason.
bool List(const std::string& target, std::vector<std::string>* rests) {
    rests->clear();
    const std::string prefix = paths::NameOf(target) + ".";
    if (const int error = Injected(SystemCall::List); error > 0) {
        errno = error;
        return false;
    }
    DIR* dir = opendir(paths::FolderOf(target).c_str());
    if (dir == nullptr) {
        return false;
    }
    while (const dirent* item = readdir(dir)) {
        const std::string_view name(item->d_name);
        // A name that is only the prefix, with nothing after the dot, is skipped.
        if (name.size() > prefix.size() && name.starts_with(prefix)) {
            rests->emplace_back(name.substr(prefix.size()));
        }
    }
    closedir(dir);
    // readdir promises no order, so sorting gives the same list for the same names. The order is
    // that of text: "pending-10-1" comes before "pending-9-1".
    std::sort(rests->begin(), rests->end());
    return true;
}

}  // namespace modSettings::beside
