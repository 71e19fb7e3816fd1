// SPDX-License-Identifier: GPL-3.0-or-later
// A save changes the game's own lines and no other byte: another program's keys, comments,
// damaged lines and the file's line ends stay as they were, in their places, and a second
// load and save change nothing more.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QString>
#include <ostream>
#include <string>

#include "settings/file_store.h"
#include "settings/modSettings.h"
#include "tests/settings/store_files.h"

namespace {

using modSettings::FileStore;
using modSettings::Settings;
using settings_test::StoreFolder;

// Times stand in the form a save writes, quoted with a blank before the digits, so entries the
// test leaves alone must come back byte for byte.
constexpr char kRecords[] =
    "[Records]\nName0=Аня\nName1=Боря\nName2=Вера\nTime0=\" 50\"\nTime1=\" 60\"\nTime2=\" 70\"\n";
// A save brings these values to this quoted form too: one case gives Rang a bare 0 and expects the
// quoted one back, with the tab before its equals sign kept.
constexpr char kSettings[] =
    "[Settings]\nKolMines=\" 10\"\nRang=\" 0\"\nSizeX=\" 8\"\nSizeY=\" 8\"\n";

// The file with the close's one change: a new record at the first rank.
QByteArray Saved(QByteArray file) {
    // The argument is a copy, so the caller's bytes stay as they are. Both texts must match the
    // fixture exactly, since a text that is not found changes nothing; the new name and 12 must
    // agree with the record the test stores.
    return file.replace("Name0=Аня", "Name0=Новый").replace("Time0=\" 50\"", "Time0=\" 12\"");
}

struct KeptCase {
    const char* name;
    QByteArray before;
    // The exact bytes expected after the first save and again after the second.
    QByteArray after;
    const char* name1;  // the second entry's name as loaded
};

// GoogleTest finds this by argument lookup and names the case in its messages instead of dumping
// the struct.
void PrintTo(const KeptCase& c, std::ostream* out) {
    *out << c.name;
}

class KeptLinesTest : public testing::TestWithParam<KeptCase> {};

TEST_P(KeptLinesTest, OnlyTheGamesLinesChange) {
    const KeptCase& c = GetParam();
    StoreFolder folder;
    const QString path = folder.WriteFile(c.before);
    {
        // This store lives only in the inner block, so it is gone before the file is read back and
        // opened again.
        auto store = FileStore::InFile(path);
        Settings settings;
        modSettings::LoadSettings(store, settings);
        // Checked before anything is altered, so it shows how the loader reads a repeated, escaped
        // or damaged name.
        EXPECT_EQ(settings.Records[1].Name, c.name1);
        // Only the first entry changes; every other difference in the file comes from the save
        // itself.
        settings.Records[0] = {12, "Новый"};
        ASSERT_TRUE(modSettings::SaveSettings(store, settings));
    }
    // Compared as text so that a failure prints readable names. Decoding turns invalid UTF-8 into
    // replacement characters, so the raw bytes are compared at the end of the test.
    EXPECT_EQ(QString::fromUtf8(settings_test::FileBytes(path).value_or("")),
              QString::fromUtf8(c.after));
    auto again = FileStore::InFile(path);
    // Starts from fresh settings, so the record checked below comes from the file and not from the
    // first round.
    Settings reloaded;
    modSettings::LoadSettings(again, reloaded);
    // The outer parentheses keep the macro from splitting its arguments at the comma inside the
    // braces.
    EXPECT_EQ(reloaded.Records[0], (modSettings::WinnerRecord{12, "Новый"}));
    ASSERT_TRUE(modSettings::SaveSettings(again, reloaded));
    EXPECT_EQ(settings_test::FileBytes(path), c.after) << "a second close changed the file";
}

// The first operand has to be a QByteArray: adding a character to a plain char pointer would move
// the pointer instead of joining text.
const QByteArray kStore = QByteArray(kRecords) + '\n' + kSettings;

// Each case pairs a file with its expected bytes, mostly by making the same edit on both sides.
// Where they differ, the save rewrites the game's own lines: the earlier of two Name1 lines goes,
// half a character becomes the default name, and missing Name2 and Time2 are added at the end of
// their section, before the blank line, with the default name and 999. The damaged header gives
// its length, 11, because the zero byte inside would otherwise end the string.
INSTANTIATE_TEST_SUITE_P(
    Files, KeptLinesTest,
    testing::Values(
        KeptCase{"comments_and_a_line_without_equals",
                 QByteArray("# my times\n") + kRecords + "; since 2020\njust words\n\n" + kSettings,
                 Saved(QByteArray("# my times\n") + kRecords + "; since 2020\njust words\n\n" +
                       kSettings),
                 "Боря"},
        KeptCase{"another_programs_keys_as_written",
                 kStore + "\n[Other]\nv=@Variant(\\0\\0\\0\\x7f)\nlist=a, b, c\n"
                          "%UD83D%UDE00=smile\n",
                 Saved(kStore) + "\n[Other]\nv=@Variant(\\0\\0\\0\\x7f)\nlist=a, b, c\n"
                                 "%UD83D%UDE00=smile\n",
                 "Боря"},
        KeptCase{"general_section_and_a_shell_line",
                 "export PATH=/usr/bin:$PATH\n[General]\nGeneral\\x=1\n" + kStore,
                 "export PATH=/usr/bin:$PATH\n[General]\nGeneral\\x=1\n" + Saved(kStore), "Боря"},
        KeptCase{"windows_line_ends", QByteArray(kStore).replace("\n", "\r\n"),
                 Saved(kStore).replace("\n", "\r\n"), "Боря"},
        KeptCase{"no_end_on_the_last_line", kStore.chopped(1), Saved(kStore).chopped(1), "Боря"},
        // Two stores joined end to end: the second one's byte-order mark is no reason to
        // lose its section.
        KeptCase{"byte_order_mark_before_a_later_header",
                 "\xEF\xBB\xBF" + QByteArray(kSettings) + "\n\xEF\xBB\xBF" + kRecords,
                 "\xEF\xBB\xBF" + QByteArray(kSettings) + "\n\xEF\xBB\xBF" + Saved(kRecords),
                 "Боря"},
        KeptCase{"damaged_bytes_in_a_header",
                 QByteArray(kStore).replace("[Records]", QByteArray("[Rec\0ords\xff]", 11)),
                 Saved(kStore).replace("[Records]", QByteArray("[Rec\0ords\xff]", 11)), "Боря"},
        KeptCase{"a_key_given_twice_the_last_holds",
                 QByteArray(kStore).replace("[Records]\n", "[Records]\nName1=Старый\n"),
                 Saved(kStore), "Боря"},
        KeptCase{"blanks_around_the_equals_and_in_a_name",
                 QByteArray(kStore)
                     .replace("Name1=Боря", "Name1\t= \"Вася \"")
                     .replace("Rang=\" 0\"", "Rang\t= 0"),
                 Saved(kStore)
                     .replace("Name1=Боря", "Name1\t= \"Вася \"")
                     .replace("Rang=\" 0\"", "Rang\t=\" 0\""),
                 "Вася "},
        // An older QSettings escaped a character beyond the first 65536 as two halves.
        KeptCase{"a_name_escaped_in_halves",
                 QByteArray(kStore).replace("Name1=Боря", "Name1=\\xd83d\\xde00 Smile"),
                 Saved(kStore).replace("Name1=Боря", "Name1=\\xd83d\\xde00 Smile"),
                 "\xF0\x9F\x98\x80 Smile"},
        KeptCase{"half_a_character_is_a_damaged_value",
                 QByteArray(kStore).replace("Name1=Боря", "Name1=\\xd83d Smile"),
                 Saved(kStore).replace("Name1=Боря", "Name1=Неизвестен"), "Неизвестен"},
        KeptCase{"missing_keys_join_their_section",
                 QByteArray(kStore).replace("Name2=Вера\n", "").replace("Time2=\" 70\"\n", "") +
                     "\n[Other]\nx=1\n",
                 Saved(kStore)
                         .replace("Name2=Вера\n", "")
                         .replace("Time2=\" 70\"\n", "Name2=Неизвестен\nTime2=\" 999\"\n") +
                     "\n[Other]\nx=1\n",
                 "Боря"}),
    [](const testing::TestParamInfo<KeptCase>& info) { return info.param.name; });

}  // namespace
