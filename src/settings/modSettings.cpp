// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/modSettings.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "params/read_number.h"

namespace modSettings {
namespace {

// These names are the part before the slash in every stored name. Renaming one would orphan the
// values already saved under it, and a load would quietly take the defaults.
constexpr std::string_view kSettingsSection = "Settings";
constexpr std::string_view kRecordsSection = "Records";

// Both ends count as inside the range.
bool InRange(int32_t value, int32_t low, int32_t high) {
    return value >= low && value <= high;
}

// Lookups, Put and IsRecordEntry all build full names here ("Settings" and "SizeX" give
// "Settings/SizeX"), so they can't disagree on the form.
std::string JoinedName(std::string_view section, std::string_view key) {
    return std::string(section) + '/' + std::string(key);
}

// "Name0", "Time2": the prefix and the record's index as a bare digit.
std::string RecordKey(std::string_view prefix, size_t index) {
    // Works for indexes 0 to 9 only: index 10 would give the character after '9', which is ':'.
    return std::string(prefix) + static_cast<char>('0' + index);
}

}  // namespace

std::string TextIn(const StoredTexts& texts, std::string_view section, std::string_view key,
                   std::string_view defaultText) {
    // Only a missing name gets the default; a stored empty text is returned as it is.
    const auto it = texts.find(JoinedName(section, key));
    return it == texts.end() ? std::string(defaultText) : it->second;
}

std::string StoredNumber(int16_t value) {
    std::string text = std::to_string(value);
    // to_string writes a minus sign but no blank, so 8 becomes " 8" while -5 stays "-5".
    if (value >= 0) {
        text.insert(text.begin(), ' ');
    }
    return text;
}

void LoadSettings(const StoreReader& store, Settings& settings) {
    // The ranges are checked on the wide values, so that a stored number beyond 16 bits
    // gets the default instead of wrapping into range.
    int32_t sizeX = params::ReadNumber(store.Read(kSettingsSection, "SizeX", "8"));
    int32_t sizeY = params::ReadNumber(store.Read(kSettingsSection, "SizeY", "8"));
    int32_t kolMines = params::ReadNumber(store.Read(kSettingsSection, "KolMines", "10"));
    int32_t rang = params::ReadNumber(store.Read(kSettingsSection, "Rang", "0"));
    if (!InRange(sizeX, params::kMinSizeX, params::kMaxSizeX)) {
        sizeX = 8;
    }
    if (!InRange(sizeY, params::kMinSizeY, params::kMaxSizeY)) {
        sizeY = 8;
    }
    // The mine limit follows the size as repaired just above.
    if (!InRange(kolMines, params::kMinMines, params::MaxMines(sizeX, sizeY))) {
        kolMines = 10;
    }
    if (!InRange(rang, 0, params::kCustomRang)) {
        rang = 0;
    }
    // The casts come after the checks: 65544 narrowed first would already be 8 and look like a
    // valid size.
    settings.Params.SizeX = static_cast<int16_t>(sizeX);
    settings.Params.SizeY = static_cast<int16_t>(sizeY);
    settings.Params.KolMines = static_cast<int16_t>(kolMines);
    settings.Params.Rang = static_cast<int16_t>(rang);

    // The default goes in as text, so a missing time takes the same path through ReadNumber and
    // the range check as a stored one.
    const std::string noRecordTime = StoredNumber(kNoRecordTime);
    for (size_t i = 0; i < settings.Records.size(); ++i) {
        WinnerRecord& record = settings.Records[i];
        record.Name = store.Read(kRecordsSection, RecordKey("Name", i), kUnknownName);
        int32_t time =
            params::ReadNumber(store.Read(kRecordsSection, RecordKey("Time", i), noRecordTime));
        // A time of -1 or 1000 becomes 999, which marks the record as not set. The name read
        // beside it is kept.
        if (!InRange(time, 0, kNoRecordTime)) {
            time = kNoRecordTime;
        }
        record.Time = static_cast<int16_t>(time);
    }
    // Copied after the repairs, so SaveSettings doesn't take a repaired time for a change made in
    // this run.
    settings.LoadedRecords = settings.Records;
}

namespace {

void Put(StoredTexts& texts, std::string_view section, std::string_view key, std::string text) {
    texts[JoinedName(section, key)] = std::move(text);
}

// Name and time of one record belong together: SaveSettings asks this for both, so a change to
// either sends the pair and never mixes one player's name with another's time.
bool IsRecordEntry(std::string_view name, size_t i) {
    return name == JoinedName(kRecordsSection, RecordKey("Name", i)) ||
           name == JoinedName(kRecordsSection, RecordKey("Time", i));
}

// Lets Merged run LoadSettings over texts in memory, with the same defaults and repairs as a real
// load. It keeps a reference, so the texts must outlive the reader.
class TextsReader final : public StoreReader {
public:
    explicit TextsReader(const StoredTexts& texts) : texts_(texts) {}
    std::string Read(std::string_view section, std::string_view key,
                     std::string_view defaultText) const override {
        return TextIn(texts_, section, key, defaultText);
    }

private:
    const StoredTexts& texts_;
};

}  // namespace

StoredTexts StoredValues(const Settings& settings) {
    StoredTexts texts;
    Put(texts, kSettingsSection, "SizeX", StoredNumber(settings.Params.SizeX));
    Put(texts, kSettingsSection, "SizeY", StoredNumber(settings.Params.SizeY));
    Put(texts, kSettingsSection, "KolMines", StoredNumber(settings.Params.KolMines));
    Put(texts, kSettingsSection, "Rang", StoredNumber(settings.Params.Rang));
    for (size_t i = 0; i < settings.Records.size(); ++i) {
        Put(texts, kRecordsSection, RecordKey("Name", i), settings.Records[i].Name);
        Put(texts, kRecordsSection, RecordKey("Time", i), StoredNumber(settings.Records[i].Time));
    }
    return texts;
}

// Works by name and by order, not by value: if `later` holds Time0 as " 30" and then " 35", " 35"
// stays, though it is the slower time.
StoredTexts Merged(const StoredTexts& start, const std::vector<StoredTexts>& later,
                   const StoredTexts& changes) {
    StoredTexts texts = start;
    for (const StoredTexts& other : later) {
        for (const auto& [name, text] : other) {
            texts[name] = text;
        }
    }
    // The trip through Settings fills in missing values, repairs bad ones and drops names the game
    // doesn't know, since StoredValues writes only its own.
    Settings loaded;
    LoadSettings(TextsReader(texts), loaded);
    StoredTexts merged = StoredValues(loaded);
    // Laid on after the repairs, so these texts are not range-checked here. A name that
    // StoredValues didn't produce is ignored.
    for (const auto& [name, text] : changes) {
        if (merged.contains(name)) {
            merged[name] = text;
        }
    }
    return merged;
}

bool SaveSettings(SettingsStore& store, const Settings& settings) {
    Saving saving{StoredValues(settings), {}};
    for (const auto& [name, text] : saving.values) {
        // Stays true for the parameters, which match no record below, so they are part of every
        // save's changes.
        bool changed = true;
        for (size_t i = 0; i < settings.Records.size(); ++i) {
            if (IsRecordEntry(name, i)) {
                // Without a loaded table there is nothing to compare with, so the entry counts as
                // changed. Otherwise, a best time going from 40 to 35 in record 0 puts both Name0
                // and Time0 into the changes, while records 1 and 2 stay out.
                changed = settings.RecordsReset || !settings.LoadedRecords ||
                          settings.Records[i] != (*settings.LoadedRecords)[i];
            }
        }
        if (changed) {
            saving.changes[name] = text;
        }
    }
    return store.Save(saving);
}

}  // namespace modSettings
