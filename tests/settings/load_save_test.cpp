// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QFileInfo>
#include <array>
#include <cstdint>
#include <optional>
#include <ostream>
#include <string>

#include "settings/file_store.h"
#include "settings/modSettings.h"
#include "tests/settings/store_files.h"

namespace {

using modSettings::FileStore;
using modSettings::Settings;
using params::GameParams;
using settings_test::StoredText;
using settings_test::StoreFolder;

// Checks how settings and records travel between a stored text file and a Settings object, in both
// directions. The table-driven half writes a text into a fresh StoreFolder, loads it through a
// FileStore and compares the outcome with an expected set in which bad or missing values have
// become defaults. The saving half writes settings out and inspects either the raw stored texts or
// what a second load makes of them. Each test makes its own folder, so they share only constants
// and helpers and can run in any order.
constexpr const char* kUnknown = "Неизвестен";

// The member defaults are what a file without records loads as, so a case spells out only what
// differs: {kDefault} alone expects three times of 999 and three unknown names.
struct Loaded {
    GameParams params;
    // An aggregate is filled in order, so a case that expects special names must give the times
    // first, even when they are all 999.
    std::array<int16_t, 3> times{999, 999, 999};
    std::array<std::string, 3> names{kUnknown, kUnknown, kUnknown};
};

// Uses EXPECT rather than ASSERT, so one run reports every wrong field. That helps when one repair
// depends on another, as the mine limit does on the sizes.
void ExpectSettings(const Settings& actual, const Loaded& expected) {
    EXPECT_EQ(actual.Params.SizeX, expected.params.SizeX);
    EXPECT_EQ(actual.Params.SizeY, expected.params.SizeY);
    EXPECT_EQ(actual.Params.KolMines, expected.params.KolMines);
    EXPECT_EQ(actual.Params.Rang, expected.params.Rang);
    for (size_t i = 0; i < 3; ++i) {
        // The loop checks all three ranks on the same line, so the index in the message is what
        // tells a failed rank from the others.
        EXPECT_EQ(actual.Records[i].Time, expected.times[i]) << "Time" << i;
        EXPECT_EQ(actual.Records[i].Name, expected.names[i]) << "Name" << i;
    }
}

// The name doubles as the test's name, so it must be unique within the table and use only letters,
// digits and underscores, or googletest refuses the suite.
struct LoadCase {
    const char* name;
    // Kept apart from an empty string: nullopt leaves the path without a file, "" creates a file
    // of zero bytes. The text ends at its first null byte, so a case cannot contain one.
    std::optional<const char*> file;  // nothing: no file at all
    Loaded expected;
};

// googletest finds this overload by argument type and calls it to describe the parameter; without
// it the struct would be shown as raw bytes.
void PrintTo(const LoadCase& c, std::ostream* out) {
    *out << c.name;
}

class LoadSettingsTest : public testing::TestWithParam<LoadCase> {};

// Each stored text as the file holds it; LoadSettings must leave that file as it was.
TEST_P(LoadSettingsTest, ReadsAndRepairsWithoutWriting) {
    StoreFolder folder;
    const LoadCase& c = GetParam();
    const QString path = c.file ? folder.WriteFile(*c.file) : folder.NewPath();
    // LoadSettings fills an object passed in by reference, so a field it forgot to assign would
    // keep its earlier value. With a default-constructed object such a slip could pass as a
    // correct default.
    Settings settings = settings_test::Scrambled();
    {
        // The inner block destroys the store before the file is examined, so a write made on
        // destruction would be caught as well.
        auto store = FileStore::InFile(path);
        // Must hold for every case, including the missing file and the one with binary junk:
        // neither counts as unreadable.
        ASSERT_TRUE(store.Readable());
        modSettings::LoadSettings(store, settings);
    }
    ExpectSettings(settings, c.expected);
    if (c.file) {
        // Compares bytes, not parsed values: a stored width of " 31" loads as 8, yet the file must
        // still say 31.
        EXPECT_EQ(settings_test::FileBytes(path), QByteArray(*c.file));
    } else {
        // Loading from a path with no file must not create one.
        EXPECT_FALSE(QFileInfo::exists(path));
    }
}

// The order is width, height, mines, rank. Taking int16_t lets the cases pass plain literals
// without narrowing inside the braces.
GameParams Params(int16_t x, int16_t y, int16_t mines, int16_t rang) {
    return {x, y, mines, rang};
}

// The fallback works value by value: a bad width becomes 8 while a good height beside it is kept.
const GameParams kDefault = Params(8, 8, 10, 0);

// The mine limits here fit (SizeX - 1) * (SizeY - 1), taken after the sizes are repaired. A stored
// width of 50 becomes 8, so with height 12 the limit is 7 * 11 = 77 and 100 mines are refused; the
// unrepaired width would have allowed 49 * 11 = 539. A refused count becomes 10 and is not cut to
// the limit: on 30 by 8, 203 mines stay and 204 become 10.
INSTANTIATE_TEST_SUITE_P(
    StoredTexts, LoadSettingsTest,
    testing::Values(
        LoadCase{"no_file", std::nullopt, {kDefault}}, LoadCase{"empty_file", "", {kDefault}},
        LoadCase{"stored_form_of_a_fresh_game",
                 "[Settings]\nSizeX=\" 8\"\nSizeY=\" 8\"\nKolMines=\" 10\"\nRang=\" 0\"\n",
                 {kDefault}},
        LoadCase{"largest_field_and_mines",
                 "[Settings]\nSizeX=\" 30\"\nSizeY=\" 20\"\nKolMines=\" 551\"\nRang=\" 3\"\n",
                 {Params(30, 20, 551, 3)}},
        LoadCase{"unquoted_numbers",
                 "[Settings]\nSizeX=12\nSizeY=9\nKolMines=50\nRang=3\n",
                 {Params(12, 9, 50, 3)}},
        LoadCase{"size_x_31_gives_default", "[Settings]\nSizeX=\" 31\"\n", {kDefault}},
        LoadCase{"size_x_7_gives_default_not_bound",
                 "[Settings]\nSizeX=\" 7\"\nSizeY=\" 9\"\n",
                 {Params(8, 9, 10, 0)}},
        LoadCase{"size_y_21_gives_default",
                 "[Settings]\nSizeX=\" 12\"\nSizeY=\" 21\"\n",
                 {Params(12, 8, 10, 0)}},
        LoadCase{"mine_limit_from_repaired_width",
                 "[Settings]\nSizeX=\" 50\"\nSizeY=\" 12\"\nKolMines=\" 100\"\n",
                 {Params(8, 12, 10, 0)}},
        LoadCase{"mine_limit_from_repaired_height",
                 "[Settings]\nSizeX=\" 30\"\nSizeY=\" 99\"\nKolMines=\" 204\"\n",
                 {Params(30, 8, 10, 0)}},
        LoadCase{"mines_at_limit_after_repair",
                 "[Settings]\nSizeX=\" 30\"\nSizeY=\" 99\"\nKolMines=\" 203\"\n",
                 {Params(30, 8, 203, 0)}},
        LoadCase{"mines_one_over_largest_limit",
                 "[Settings]\nSizeX=\" 30\"\nSizeY=\" 20\"\nKolMines=\" 552\"\n",
                 {Params(30, 20, 10, 0)}},
        LoadCase{"mines_below_ten",
                 "[Settings]\nSizeX=\" 30\"\nSizeY=\" 20\"\nKolMines=\" 9\"\n",
                 {Params(30, 20, 10, 0)}},
        LoadCase{"mines_at_limit_of_smallest_field",
                 "[Settings]\nKolMines=\" 49\"\n",
                 {Params(8, 8, 49, 0)}},
        LoadCase{
            "mines_over_limit_of_smallest_field", "[Settings]\nKolMines=\" 50\"\n", {kDefault}},
        LoadCase{"rank_4", "[Settings]\nRang=\" 4\"\n", {kDefault}},
        LoadCase{"rank_minus_1", "[Settings]\nRang=\"-1\"\n", {kDefault}},
        LoadCase{"rank_not_a_number", "[Settings]\nRang=abc\n", {kDefault}},
        LoadCase{"fraction_rounded_down", "[Settings]\nSizeX=\"12.9\"\n", {Params(12, 8, 10, 0)}},
        LoadCase{"empty_text_reads_zero", "[Settings]\nSizeX=\"\"\nSizeY=\"\"\n", {kDefault}},
        // Narrowed to 16 bits these would wrap into range: 10, 1, 500.
        LoadCase{"beyond_16_bits_gives_default",
                 "[Settings]\nSizeX=\" 65546\"\nRang=\" 65537\"\n[Records]\nTime0=\" 66036\"\n",
                 {kDefault}},
        LoadCase{"beyond_16_bits_negative_gives_default",
                 "[Settings]\nSizeY=\"-65526\"\nRang=\"-65535\"\n[Records]\nTime1=\"-65036\"\n",
                 {kDefault}},
        LoadCase{"huge_number_gives_default",
                 "[Settings]\nKolMines=\" 99999999999999999999\"\n[Records]\nTime2=\" "
                 "99999999999999999999\"\n",
                 {kDefault}},
        LoadCase{"times_in_range",
                 "[Records]\nTime0=\" 998\"\nTime1=\" 0\"\nTime2=\" 999\"\n",
                 {kDefault, {998, 0, 999}}},
        LoadCase{"times_out_of_range",
                 "[Records]\nTime0=\" 1000\"\nTime1=\"-1\"\n",
                 {kDefault, {999, 999, 999}}},
        // Not a number reads as 0, which is a time in range.
        LoadCase{"time_not_a_number_reads_zero", "[Records]\nTime2=x\n", {kDefault, {999, 999, 0}}},
        LoadCase{"names_exactly_as_stored",
                 "[Records]\nName0=Иван Петров\nName1=\"\"\nName2=\"  с пробелами  \"\n",
                 {kDefault, {999, 999, 999}, {"Иван Петров", "", "  с пробелами  "}}},
        LoadCase{"records_without_settings",
                 "[Records]\nName1=Аня\nTime1=\" 42\"\n",
                 {kDefault, {999, 42, 999}, {kUnknown, "Аня", kUnknown}}},
        // Lines QSettings complains about cost themselves alone.
        LoadCase{"comment_lines_and_a_line_without_equals",
                 "[Settings]\n# my times\nSizeX=\" 12\"\n; old\nno equals here\nRang=\" 3\"\n"
                 "[Records]\nTime1=\" 57\"\n",
                 {Params(12, 8, 10, 3), {999, 57, 999}}},
        LoadCase{"byte_order_mark_before_the_first_section",
                 "\xEF\xBB\xBF[Settings]\nSizeX=\" 12\"\n[Records]\nTime0=\" 7\"\n",
                 {Params(12, 8, 10, 0), {7, 999, 999}}},
        LoadCase{"binary_junk_after_good_lines",
                 "[Settings]\nSizeX=\" 20\"\nRang=\" 3\"\n[Records]\nTime0=\" "
                 "5\"\n\xff\xfe\x01\x80]=[\n",
                 {Params(20, 8, 10, 3), {5, 999, 999}}},
        LoadCase{"unterminated_section_after_good_lines",
                 "[Settings]\nSizeX=\" 20\"\n[Records]\nTime0=\" 5\"\n[Recor",
                 {Params(20, 8, 10, 0), {5, 999, 999}}},
        LoadCase{"blank_and_tab_around_the_equals_sign",
                 "[Settings]\nSizeX\t= 16\nRang =\t\" 3\"\n",
                 {Params(16, 8, 10, 3)}},
        // As QSettings reads it: the last of a key given twice holds.
        LoadCase{"a_key_given_twice",
                 "[Settings]\nSizeX=\" 12\"\nRang=\" 3\"\nSizeX=\" 14\"\n[Records]\n"
                 "Name0=Первый\nName0=Второй\n",
                 {Params(14, 8, 10, 3), {999, 999, 999}, {"Второй", kUnknown, kUnknown}}},
        LoadCase{"a_name_with_a_trailing_blank",
                 "[Records]\nName2=\"Вася \"\n",
                 {kDefault, {999, 999, 999}, {kUnknown, kUnknown, "Вася "}}},
        // Hand-written values with commas, which QSettings would read as lists.
        LoadCase{"commas_in_hand_written_values",
                 "[Records]\nName0=Иванов, Пётр\nTime0=1,5\nName1=a,b ,  c\nTime1= 2,9 \n"
                 "Name2=\"в кавычках\", и нет\n",
                 {kDefault, {1, 2, 999}, {"Иванов, Пётр", "a,b ,  c", "в кавычках, и нет"}}}),
    [](const testing::TestParamInfo<LoadCase>& info) { return info.param.name; });

// Sits on the edges that loading accepts: the largest field with its full 29 * 19 = 551 mines, the
// times 0, 998 and 999, a name with outer blanks and an empty one. None of these may be repaired
// on the way back.
Settings Sample() {
    Settings settings;
    settings.Params = Params(30, 20, 551, 3);
    settings.Records = {{{0, "Иван Петров"}, {998, "  с пробелами  "}, {999, ""}}};
    return settings;
}

TEST(SaveSettingsTest, FreshGameStoresTheTenDefaultTexts) {
    StoreFolder folder;
    const QString path = folder.NewPath();
    auto store = FileStore::InFile(path);
    Settings settings;
    // Nothing is stored yet, so this load supplies the defaults that the save below must write out
    // in full, even though no value was changed.
    modSettings::LoadSettings(store, settings);
    ASSERT_TRUE(modSettings::SaveSettings(store, settings));

    const struct {
        const char* key;
        // The text without the file's quotes. A number that is not negative carries a leading
        // blank where a minus sign would stand.
        const char* stored;
    } expected[] = {{"Settings/SizeX", " 8"},     {"Settings/SizeY", " 8"},
                    {"Settings/KolMines", " 10"}, {"Settings/Rang", " 0"},
                    {"Records/Name0", kUnknown},  {"Records/Time0", " 999"},
                    {"Records/Name1", kUnknown},  {"Records/Time1", " 999"},
                    {"Records/Name2", kUnknown},  {"Records/Time2", " 999"}};
    for (const auto& e : expected) {
        EXPECT_EQ(StoredText(path, e.key), QString::fromUtf8(e.stored)) << e.key;
    }
}

TEST(SaveSettingsTest, RoundTripKeepsEveryValue) {
    StoreFolder folder;
    const QString path = folder.NewPath();
    auto store = FileStore::InFile(path);
    // Saves through a store that has loaded nothing, so a save must not depend on an earlier load.
    ASSERT_TRUE(modSettings::SaveSettings(store, Sample()));
    ExpectSettings(settings_test::LoadedFromCopy(path),
                   {Params(30, 20, 551, 3), {0, 998, 999}, {"Иван Петров", "  с пробелами  ", ""}});
}

// Names that the file format itself treats specially must come back as typed.
class NameRoundTripTest : public testing::TestWithParam<const char*> {};

TEST_P(NameRoundTripTest, NameComesBackAsTyped) {
    StoreFolder folder;
    const QString path = folder.NewPath();
    Settings settings = Sample();
    // The middle record is used, so the name has stored entries on both sides of it.
    settings.Records[1].Name = GetParam();
    auto store = FileStore::InFile(path);
    ASSERT_TRUE(modSettings::SaveSettings(store, settings));
    EXPECT_EQ(settings_test::LoadedFromCopy(path).Records[1].Name, GetParam());
}

// Covers characters that mean something in an INI file or to QSettings: commas make lists, a
// leading @ marks special values, and quotes, backslashes, semicolons and line breaks need
// escaping. The emoji lies outside the 16-bit range and takes two QString units. The last literal
// is split because "\x01a1" would be read as one long hex escape; the name is byte 1 followed by
// the letters a1, themselves hex digits.
INSTANTIATE_TEST_SUITE_P(Names, NameRoundTripTest,
                         testing::Values("Ёжик", " ", "Иван, Пётр", "a=b; c # d", "\"в кавычках\"",
                                         "back\\slash", "@Variant(0)", "@", "true", " 42",
                                         "[Settings]", "tab\there", "Name0=x\nTime0=1", "Вася ",
                                         "\xF0\x9F\x98\x80 Smile",
                                         "\x01"
                                         "a1"));

TEST(SaveSettingsTest, RepairedValuesAreWrittenBackRepaired) {
    StoreFolder folder;
    // Width 99 is repaired to 8, which makes the mine limit 7 * 11 = 77, so 66 mines survive.
    // Time0 is out of range, and Time2, Name0 and Name2 are absent.
    const QString path = folder.WriteFile(
        "[Settings]\nSizeX=\" 99\"\nSizeY=\" 12\"\nKolMines=\" 66\"\nRang=\" 3\"\n"
        "[Records]\nTime0=\" 99999\"\nTime1=\" 57\"\nName1=Оля\n");
    Settings settings;
    {
        auto store = FileStore::InFile(path);
        modSettings::LoadSettings(store, settings);
        // The settings have not changed since the load, yet the file must: the save has to compare
        // with the stored text and not just with what was loaded.
        ASSERT_TRUE(modSettings::SaveSettings(store, settings));
    }
    EXPECT_EQ(StoredText(path, "Settings/SizeX"), " 8");
    EXPECT_EQ(StoredText(path, "Settings/SizeY"), " 12");
    EXPECT_EQ(StoredText(path, "Settings/KolMines"), " 66");
    EXPECT_EQ(StoredText(path, "Settings/Rang"), " 3");
    EXPECT_EQ(StoredText(path, "Records/Time0"), " 999");
    EXPECT_EQ(StoredText(path, "Records/Time1"), " 57");
    EXPECT_EQ(StoredText(path, "Records/Name1"), "Оля");
    // A key the file never had is written with its default, so the saved file is complete.
    EXPECT_EQ(StoredText(path, "Records/Name2"), kUnknown);
}

}  // namespace
