// SPDX-License-Identifier: GPL-3.0-or-later
// Game parameters and best times, and their trip to and from the per-user store.
// Free of Qt; the store on disk lives in files of its own (file_store.h).
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "params/game_params.h"
#include "settings/stored_texts.h"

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

// The text under section and key in texts, or defaultText when there is none.
std::string TextIn(const StoredTexts& texts, std::string_view section, std::string_view key,
                   std::string_view defaultText);

// Reads a store's texts addressed by section and key.
class StoreReader {
public:
    virtual ~StoreReader() = default;
    // The stored text, or defaultText when the key does not exist.
    virtual std::string Read(std::string_view section, std::string_view key,
                             std::string_view defaultText) const = 0;
};

// A per-user store of texts. Read answers from the store as it was at the start.
class SettingsStore : public StoreReader {
public:
    // What a save writes, from the store as it is at that moment: `now` reads it, and
    // `seen` is false when nothing of it could be seen (no file, or none that could be
    // read), so that no other copy of the program can have saved since this one started.
    using Compose = std::function<StoredTexts(const StoreReader& now, bool seen)>;
    // One save, whole: the store as it is now, under a lock that keeps other copies'
    // saves out, goes through compose, and what comes out replaces the store in one step,
    // or is not written at all when the store holds it already. False when it could not
    // be saved.
    virtual bool Save(const Compose& compose) = 0;
};
// The stored form of a number: one leading blank for values of 0 and more (" 8").
std::string StoredNumber(int16_t value);

// Reads all ten values and repairs those out of range; writes nothing.
void LoadSettings(const StoreReader& store, Settings& settings);
// Writes all ten values, over the store as it is now: the parameters are this run's, and
// so is each best-times entry this run changed (a new record, a reset); an entry it did
// not change keeps what the store holds now, which another copy may have saved. False
// when the store could not be saved.
bool SaveSettings(SettingsStore& store, const Settings& settings);

}  // namespace modSettings
