// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/system_calls.h"

#include <utility>

namespace modSettings {
namespace {

CallFilter& Filter() {
    static CallFilter filter;
    return filter;
}

}  // namespace

void SetCallFilter(CallFilter filter) {
    Filter() = std::move(filter);
}

int Injected(SystemCall call) {
    const CallFilter& filter = Filter();
    // An empty filter, the state before any SetCallFilter, lets the call run; invoking an empty
    // std::function would throw.
    return filter ? filter(call) : 0;
}

}  // namespace modSettings
