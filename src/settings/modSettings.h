// SPDX-License-Identifier: GPL-3.0-or-later
// Game parameters and best times, and their trip to and from the per-user store.
// Free of Qt; the QSettings store lives in its own file.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "params/game_params.h"

namespace modSettings {

inline constexpr std::string_view kUnknownName = "Неизвестен";
inline constexpr int16_t kNoRecordTime = 999;

struct WinnerRecord {
    int16_t Time = kNoRecordTime;    // whole seconds; 999 means no record yet
    std::string Name{kUnknownName};  // UTF-8, exactly as typed

    bool operator==(const WinnerRecord&) const = default;
};

// Everything the program keeps between runs.
struct Settings {
    params::GameParams Params;
    std::array<WinnerRecord, params::kRecordCount> Records;  // indexed by Rang 0..2
    // The table as LoadSettings left it, so that a save can tell the entries this run
    // changed from those another copy of the program may have saved meanwhile.
    std::optional<std::array<WinnerRecord, params::kRecordCount>> LoadedRecords;
};

// A per-user store of texts addressed by section and key (UTF-8).
class SettingsStore {
public:
    virtual ~SettingsStore() = default;
    // The stored text, or defaultText when the key does not exist.
    virtual std::string Read(std::string_view section, std::string_view key,
                             std::string_view defaultText) = 0;
    virtual void Write(std::string_view section, std::string_view key, std::string_view text) = 0;
    // From now on Read answers from the store as it is now, and what was written before
    // is dropped: another copy of the program may have saved since this one started.
    // Exclusive: no other copy saves until Flush. True when the store was read again; a
    // store that no other process shares has nothing to do.
    virtual bool Reload([[maybe_unused]] bool exclusive) { return false; }
    // True when Flush would write nothing: the store holds everything written already.
    virtual bool NothingToWrite() const { return false; }
    // Makes what was written lasting; false when it could not be, the old store kept.
    virtual bool Flush() { return true; }
};

// The stored form of a number: one leading blank for values of 0 and more (" 8").
std::string StoredNumber(int16_t value);

// Reads all ten values and repairs those out of range; writes nothing.
void LoadSettings(SettingsStore& store, Settings& settings);
// Writes all ten values, over the store as it is now: the parameters are this run's, and
// so is each best-times entry this run changed (a new record, a reset); an entry it did
// not change keeps what the store holds now, which another copy may have saved.
void SaveSettings(SettingsStore& store, const Settings& settings);

}  // namespace modSettings
