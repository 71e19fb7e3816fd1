// SPDX-License-Identifier: GPL-3.0-or-later
// Game parameters and best times, and their trip to and from the per-user store. This
// header and its code use no Qt; the store on disk (file_store.h), in the same library,
// takes its paths and its warnings from Qt Core.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "params/game_params.h"
#include "settings/stored_texts.h"

namespace modSettings {

inline constexpr std::string_view kUnknownName = "Неизвестен";
inline constexpr int16_t kNoRecordTime = 999;
// The longest name the new-record dialog takes, in characters: ten such names keep a store
// far inside the size a start reads.
inline constexpr int kLongestName = 255;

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
    // «Сброс результатов» was pressed: every entry is this run's, even one that holds what
    // was loaded, so that the reset wins over records other copies saved before it.
    bool RecordsReset = false;
};

// What one close asks the store to keep, each by full name ("Records/Time0").
struct Saving {
    StoredTexts values;   // all ten values, as this copy holds them
    StoredTexts changes;  // of these, the parameters and each best-times entry it changed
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
    // One save: this copy's changes go over the store as it is now, and over the changes
    // other copies saved since (Merged); where nothing of the store can be seen, over this
    // copy's own values. False when it could not be saved.
    virtual bool Save(const Saving& saving) = 0;
};

// The stored form of a number: one leading blank for values of 0 and more (" 8").
std::string StoredNumber(int16_t value);

// Reads all ten values and repairs those out of range; writes nothing.
void LoadSettings(const StoreReader& store, Settings& settings);

// The ten values as they are to be stored.
StoredTexts StoredValues(const Settings& settings);
// The ten values a save leaves: those of `start` (another program's keys aside) with each
// of `later` over them in turn, as a start would load them, repairs included, and `changes`
// over them last.
StoredTexts Merged(const StoredTexts& start, const std::vector<StoredTexts>& later,
                   const StoredTexts& changes);

// Writes all ten values, over the store as it is now: the parameters are this run's, and
// so is each best-times entry this run changed (a new record, a reset); an entry it did
// not change keeps what the store holds now, which another copy may have saved. False
// when the store could not be saved.
bool SaveSettings(SettingsStore& store, const Settings& settings);

}  // namespace modSettings
