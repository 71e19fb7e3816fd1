// SPDX-License-Identifier: GPL-3.0-or-later
// The new-record flow, dlgCongrat and dlgWinners, driven while they run modally.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QWidget>
#include <array>
#include <ostream>
#include <string>
#include <tuple>

#include "dialogs/dlgCongrat.h"
#include "dialogs/dlgWinners.h"
#include "dialogs/new_record_flow.h"
#include "tests/dialogs/modal_script.h"

namespace {

using dialogs_test::Click;
using dialogs_test::ModalScript;
using dialogs_test::Press;
using dialogs_test::PressCloseBox;
using dialogs_test::Type;

// The name that an empty entry carries, that dlgCongrat offers as its default and that a reset
// puts back.
const QString kUnknown = QStringLiteral("Неизвестен");

// Looks for a label first and then for an edit box, so the same helper reads the cells of the
// table and the name box Text1.
QString Text(QDialog& dialog, const QString& name) {
    if (auto* label = dialog.findChild<QLabel*>(name)) {
        return label->text();
    }
    if (auto* box = dialog.findChild<QLineEdit*>(name)) {
        return box->text();
    }
    // ADD_FAILURE does not return, so it can stand in a function that returns a value, where an
    // ASSERT_ macro would not compile. The step then goes on with an empty string, but the test is
    // already marked as failed.
    ADD_FAILURE() << "no control " << name.toStdString();
    return {};
}

// Builds the object name of one cell: Row("Label2", 1) gives "Label2_1". In dlgWinners, Label1 is
// the column of rank titles, Label2 the times and Label3 the names.
QString Row(const char* group, size_t rank) {
    return QStringLiteral("%1_%2").arg(QLatin1String(group)).arg(rank);
}

// Searches the dialog's children at any depth by object name. The result is null if no QPushButton
// has that name.
QPushButton* Button(QDialog& dialog, const char* name) {
    return dialog.findChild<QPushButton*>(QString::fromLatin1(name));
}

// A table with a record at every rank, so that any change shows.
modSettings::Settings FilledTable() {
    modSettings::Settings settings;
    // The times differ so that a mix-up of ranks shows. The names include outer blanks and an
    // empty one, which must come through unchanged.
    settings.Records = {{{12, "Аня"}, {57, "  Вася "}, {100, ""}}};
    return settings;
}

// Uses EXPECT rather than ASSERT, so a wrong time does not hide a wrong name. The rank is in the
// message because callers check entries in a loop.
void ExpectRecord(const modSettings::WinnerRecord& actual, int16_t time, const std::string& name,
                  size_t rank) {
    EXPECT_EQ(actual.Time, time) << "rank " << rank;
    EXPECT_EQ(actual.Name, name) << "rank " << rank;
}

// Gives each test a fresh, visible window to own the dialogs, which lets a test check both their
// parent and whether they were destroyed.
class DialogsTest : public testing::Test {
protected:
    void SetUp() override {
        owner_.setGeometry(100, 100, 400, 300);
        owner_.show();
    }

    // A dialog that was only hidden would still be a child of owner_ until owner_ itself dies, so
    // an empty list means that the dialogs were destroyed.
    void ExpectNoDialogLeft() {
        EXPECT_TRUE(owner_.findChildren<QDialog*>().isEmpty()) << "a dialog outlives its showing";
    }

    QWidget owner_;
};

// --- The flow: which wins lead to the dialogs ---

struct FlowCase {
    // Becomes the last part of the test's name, so it must be unique and hold only letters and
    // digits.
    const char* name;
    // 0 to 2 index Records; the cases outside that range must lead to no dialog and no change.
    int16_t rang;
    int16_t seconds;
    bool isRecord;
};

// GoogleTest finds this by the type of its argument and prints the case by name; without it, the
// struct would appear as raw bytes.
void PrintTo(const FlowCase& c, std::ostream* os) {
    *os << c.name;
}

// DialogsTest already derives from testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class RecordFlowTest : public DialogsTest, public testing::WithParamInterface<FlowCase> {};

TEST_P(RecordFlowTest, StoresBetterTimeThenAsksNameThenShowsTable) {
    const FlowCase& c = GetParam();
    modSettings::Settings settings = FilledTable();
    // The flow changes settings in place, so the old entries have to be copied before it runs.
    const modSettings::Settings before = settings;
    // A rang of -1 turns into a huge size_t. That is harmless here: rank is used as an index only
    // inside the steps, which run when a dialog opens, and elsewhere it is only compared with 0 to
    // 2, which it then never equals.
    const auto rank = static_cast<size_t>(c.rang);

    // Must exist before NewRecordFlow is called, since that call does not return until the dialogs
    // close. The steps run inside the call, so their references to locals of the test are still
    // valid.
    ModalScript script({
        [&](QDialog& dialog) {
            // A failed ASSERT leaves only this step, not the whole test.
            ASSERT_NE(qobject_cast<dialogs::dlgCongrat*>(&dialog), nullptr);
            EXPECT_EQ(dialog.parentWidget(), &owner_);
            EXPECT_TRUE(dialog.isModal());
            EXPECT_EQ(settings.Records[rank].Time, c.seconds) << "time stored before the name";
            // The default name comes up selected, so the first character typed replaces it and the
            // entry becomes exactly "Игрок".
            Type(QStringLiteral("Игрок"));
            // In the table while the dialog is still open, so that a record survives the
            // display dying under it.
            EXPECT_EQ(settings.Records[rank].Name, "Игрок") << "the name waits for the close";
            Press(Qt::Key_Return);
        },
        [&](QDialog& dialog) {
            ASSERT_NE(qobject_cast<dialogs::dlgWinners*>(&dialog), nullptr);
            EXPECT_TRUE(owner_.findChildren<dialogs::dlgCongrat*>().isEmpty())
                << "dlgCongrat still exists while dlgWinners is shown";
            EXPECT_EQ(dialog.parentWidget(), &owner_);
            // For NoviceOneSecondBetter, row 0 must read "11 сек." and "Игрок", while rows 1 and 2
            // keep "57 сек." and "100 сек." with their old names.
            for (size_t i = 0; i < 3; ++i) {
                const bool mine = i == rank;
                EXPECT_EQ(Text(dialog, Row("Label2", i)),
                          QStringLiteral("%1 сек.").arg(mine ? c.seconds : before.Records[i].Time));
                EXPECT_EQ(Text(dialog, Row("Label3", i)),
                          mine ? QStringLiteral("Игрок")
                               : QString::fromStdString(before.Records[i].Name));
            }
            Click(Button(dialog, "cmdOk"));
        },
    });
    dialogs::NewRecordFlow(settings, c.rang, c.seconds, &owner_);

    // The flow returns only once both dialogs have closed.
    EXPECT_EQ(script.DialogsSeen(), c.isRecord ? 2 : 0);
    ExpectNoDialogLeft();
    // Checks the entries themselves, the untouched ranks too: a win that is no record must leave
    // the whole table as it was.
    for (size_t i = 0; i < 3; ++i) {
        if (c.isRecord && i == rank) {
            ExpectRecord(settings.Records[i], c.seconds, "Игрок", i);
        } else {
            ExpectRecord(settings.Records[i], before.Records[i].Time, before.Records[i].Name, i);
        }
    }
}

// The filled table holds 12, 57 and 100 seconds; an empty entry holds 999.
INSTANTIATE_TEST_SUITE_P(
    Wins, RecordFlowTest,
    testing::Values(
        FlowCase{"NoviceOneSecondBetter", 0, 11, true}, FlowCase{"NoviceEqual", 0, 12, false},
        FlowCase{"NoviceWorse", 0, 13, false}, FlowCase{"AmateurMuchBetter", 1, 1, true},
        FlowCase{"AmateurEqual", 1, 57, false}, FlowCase{"SpecialistInNoTime", 2, 0, true},
        FlowCase{"SpecialistWorse", 2, 998, false}, FlowCase{"CustomRankNeverRecords", 3, 0, false},
        FlowCase{"RankBelowRange", -1, 0, false}, FlowCase{"RankAboveRange", 4, 0, false}),
    [](const testing::TestParamInfo<FlowCase>& info) { return std::string(info.param.name); });

// A time must be strictly lower to count: 999 against an empty entry's 999 opens nothing, while
// 998 opens both dialogs.
TEST_F(DialogsTest, EmptyEntryTakes998ButNot999) {
    for (const auto& [seconds, isRecord] : {std::pair<int16_t, bool>{999, false}, {998, true}}) {
        modSettings::Settings settings;  // every entry 999, "Неизвестен"
        // Both steps accept what is offered. For 999 neither runs, and DialogsSeen stays 0.
        ModalScript script(
            {[](QDialog&) { Press(Qt::Key_Return); }, [](QDialog&) { Press(Qt::Key_Return); }});
        dialogs::NewRecordFlow(settings, 1, seconds, &owner_);
        EXPECT_EQ(script.DialogsSeen(), isRecord ? 2 : 0) << seconds;
        EXPECT_EQ(settings.Records[1].Time, isRecord ? seconds : 999) << seconds;
        // Holds in both passes, because the record keeps the default name; the time is what tells
        // them apart.
        EXPECT_EQ(settings.Records[1].Name, "Неизвестен") << seconds;
    }
}

// --- The congratulation ---

struct CongratCase {
    int16_t rang;
    // UTF-8, with the line break that separates the congratulation from the prompt.
    const char* text;
};

void PrintTo(const CongratCase& c, std::ostream* os) {
    *os << "rank " << c.rang;
}

class CongratTextTest : public DialogsTest, public testing::WithParamInterface<CongratCase> {};

TEST_P(CongratTextTest, NamesTheGroupAndOffersTheDefaultNameSelected) {
    const CongratCase& c = GetParam();
    // ShowCongrat is called directly, so no winning time has to be set up.
    modSettings::Settings settings;
    ModalScript script({[&](QDialog& dialog) {
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Примите поздравления!"));
        auto* label = dialog.findChild<QLabel*>(QStringLiteral("Label1"));
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->text(), QString::fromUtf8(c.text));
        // heightForWidth gives the height the text needs at the label's present width; a larger
        // value than the label's height would mean cut-off text.
        EXPECT_LE(label->heightForWidth(label->width()), label->height())
            << "the congratulation does not fit its label";
        auto* box = dialog.findChild<QLineEdit*>(QStringLiteral("Text1"));
        // Keys go to the focus widget, so the player can type a name without clicking first.
        EXPECT_EQ(QApplication::focusWidget(), box);
        EXPECT_EQ(box->text(), kUnknown);
        EXPECT_EQ(box->selectedText(), kUnknown);
        // Together with the selected text, this shows that the whole default is selected and that
        // typing will replace it.
        EXPECT_EQ(box->selectionStart(), 0);
        // A screen reader names the box by the prompt, then reads the name in it.
        QAccessibleInterface* read = QAccessible::queryAccessibleInterface(box);
        // Only the prompt line is expected as the name, not the label's full text with the
        // congratulation.
        EXPECT_EQ(read->text(QAccessible::Name), QStringLiteral("Введите свое имя:"));
        EXPECT_EQ(read->text(QAccessible::Value), kUnknown);
        Press(Qt::Key_Return);
    }});
    dialogs::ShowCongrat(settings, c.rang, &owner_);
    EXPECT_EQ(script.DialogsSeen(), 1);
    ExpectNoDialogLeft();
}

INSTANTIATE_TEST_SUITE_P(
    Ranks, CongratTextTest,
    testing::Values(
        CongratCase{0, "Поздравляю Вы стали чемпионом среди новичков.\nВведите свое имя:"},
        CongratCase{1, "Поздравляю Вы стали чемпионом среди любителей.\nВведите свое имя:"},
        CongratCase{2, "Поздравляю Вы стали чемпионом среди профессионалов.\nВведите свое имя:"}),
    [](const testing::TestParamInfo<CongratCase>& info) {
        // The ranks here are 0 to 2, giving Rank0 to Rank2; a negative rank would put a minus sign
        // in the name, which GoogleTest does not accept.
        return "Rank" + std::to_string(info.param.rang);
    });

// --- The name, exactly as typed, however dlgCongrat closes ---

struct NameCase {
    const char* name;
    bool type;          // false: the default is left as it is
    // An empty string here, with type set, means that the default is deleted.
    const char* typed;  // replaces the selected default
    const char* stored;
};

void PrintTo(const NameCase& c, std::ostream* os) {
    *os << c.name;
}

// The ways to close dlgCongrat; each must store the name alike, the close box included.
enum class Closing { ClickOk, Enter, SpaceOnOk, CloseBox };

const char* ClosingName(Closing closing) {
    switch (closing) {
        case Closing::ClickOk:
            return "ClickOk";
        case Closing::Enter:
            return "Enter";
        case Closing::SpaceOnOk:
            return "SpaceOnOk";
        case Closing::CloseBox:
            return "CloseBox";
    }
    // Reached only by a value outside the enumerators, but the function needs a return on that
    // path too.
    return "";
}

class CongratNameTest : public DialogsTest,
                        public testing::WithParamInterface<std::tuple<NameCase, Closing>> {};

// Runs for each pair of name and closing, 5 × 4 = 20 tests. A fresh table holds 999 at rank 2, so
// 300 seconds is a record and both dialogs open.
TEST_P(CongratNameTest, StoresTheBoxTextAndTheTableShowsIt) {
    // Plain names, not a structured binding: clang 14 cannot capture those in a lambda.
    const NameCase& c = std::get<0>(GetParam());
    const Closing closing = std::get<1>(GetParam());
    const QString stored = QString::fromUtf8(c.stored);
    modSettings::Settings settings;
    ModalScript script({
        [&](QDialog& dialog) {
            if (c.type) {
                const QString typed = QString::fromUtf8(c.typed);
                if (typed.isEmpty()) {
                    // Typing an empty string would send no key and leave the default. One
                    // Backspace removes all of it, because it is selected.
                    Press(Qt::Key_Backspace);
                } else {
                    Type(typed);
                }
            }
            switch (closing) {
                case Closing::ClickOk:
                    Click(Button(dialog, "cmdOk"));
                    break;
                case Closing::Enter:
                    Press(Qt::Key_Return);
                    break;
                case Closing::SpaceOnOk:
                    Press(Qt::Key_Tab);
                    // Stops the step if Tab did not reach the button, since Space would then go to
                    // another widget, such as the name box, where it would add a blank.
                    ASSERT_EQ(QApplication::focusWidget(), Button(dialog, "cmdOk"));
                    Press(Qt::Key_Space);
                    break;
                case Closing::CloseBox:
                    PressCloseBox(dialog);
                    break;
            }
        },
        [&](QDialog& dialog) {
            EXPECT_EQ(Text(dialog, Row("Label2", 2)), QStringLiteral("300 сек."));
            EXPECT_EQ(Text(dialog, Row("Label3", 2)), stored);
            Press(Qt::Key_Return);
        },
    });
    dialogs::NewRecordFlow(settings, 2, 300, &owner_);
    EXPECT_EQ(script.DialogsSeen(), 2);
    EXPECT_EQ(QString::fromStdString(settings.Records[2].Name), stored);
    EXPECT_EQ(settings.Records[2].Time, 300);
}

INSTANTIATE_TEST_SUITE_P(
    Names, CongratNameTest,
    testing::Combine(
        testing::Values(NameCase{"DefaultUntouched", false, "", "Неизвестен"},
                        NameCase{"Emptied", true, "", ""},
                        NameCase{"BlankEdged", true, "  Вася Пупкин  ", "  Вася Пупкин  "},
                        NameCase{"Cyrillic", true, "Ёжик Ъ", "Ёжик Ъ"},
                        NameCase{"LooksLikeMarkup", true, "<b>Bob</b> & Co", "<b>Bob</b> & Co"}),
        testing::Values(Closing::ClickOk, Closing::Enter, Closing::SpaceOnOk, Closing::CloseBox)),
    [](const testing::TestParamInfo<std::tuple<NameCase, Closing>>& info) {
        // Joins both parts into names such as Emptied_CloseBox, unique for each pair.
        return std::string(std::get<0>(info.param).name) + "_" +
               ClosingName(std::get<1>(info.param));
    });

// --- The table ---

TEST_F(DialogsTest, WinnersShowsEveryRankAndResetsAtOnce) {
    modSettings::Settings settings = FilledTable();
    ModalScript script({[&](QDialog& dialog) {
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Лучшее время"));
        EXPECT_EQ(dialog.findChild<QGroupBox*>(QStringLiteral("Frame1"))->title(),
                  QStringLiteral("Победители по разрядам"));
        const std::array<const char*, 3> ranks = {"Новички:", "Любители:", "Профессионалы:"};
        const std::array<const char*, 3> times = {"12 сек.", "57 сек.", "100 сек."};
        const std::array<const char*, 3> names = {"Аня", "  Вася ", ""};
        for (size_t i = 0; i < 3; ++i) {
            EXPECT_EQ(Text(dialog, Row("Label1", i)), QString::fromUtf8(ranks[i]));
            EXPECT_EQ(Text(dialog, Row("Label2", i)), QString::fromUtf8(times[i]));
            EXPECT_EQ(Text(dialog, Row("Label3", i)), QString::fromUtf8(names[i]));
        }

        // The labels and the entries are both read right after the click, so the reset has to
        // reach the screen and settings before the dialog closes.
        Click(Button(dialog, "cmdReset"));
        EXPECT_TRUE(dialog.isVisible()) << "the reset closed the dialog";
        for (size_t i = 0; i < 3; ++i) {
            EXPECT_EQ(Text(dialog, Row("Label2", i)), QStringLiteral("999 сек."));
            EXPECT_EQ(Text(dialog, Row("Label3", i)), kUnknown);
            ExpectRecord(settings.Records[i], 999, "Неизвестен", i);
        }
        // Closing without OK does not undo the reset.
        PressCloseBox(dialog);
    }});
    dialogs::ShowWinners(settings, &owner_);
    EXPECT_EQ(script.DialogsSeen(), 1);
    ExpectNoDialogLeft();
    for (size_t i = 0; i < 3; ++i) {
        ExpectRecord(settings.Records[i], 999, "Неизвестен", i);
    }
}

// QDialog closes on Esc by default, so this checks that both dialogs override that. The 5 seconds
// beat the 12 at rank 0, which brings up both.
TEST_F(DialogsTest, EscapeLeavesBothRecordDialogsOpenAndEnterMeansOk) {
    modSettings::Settings settings = FilledTable();
    ModalScript script({
        [](QDialog& dialog) {
            Type(QStringLiteral("Нина"));
            Press(Qt::Key_Escape);
            EXPECT_TRUE(dialog.isVisible()) << "Esc closed dlgCongrat";
            // Esc must not clear the typed name or bring the default back either.
            EXPECT_EQ(Text(dialog, QStringLiteral("Text1")), QStringLiteral("Нина"));
            Press(Qt::Key_Return);
        },
        [&](QDialog& dialog) {
            Press(Qt::Key_Escape);
            EXPECT_TRUE(dialog.isVisible()) << "Esc closed dlgWinners";
            // Enter is OK even with the focus on the reset button.
            Press(Qt::Key_Tab);
            // Makes sure the next key really tests Enter on the reset button, where Qt's dialogs
            // may press the focused button instead of the default one.
            ASSERT_EQ(QApplication::focusWidget(), Button(dialog, "cmdReset"));
            Press(Qt::Key_Return);
            EXPECT_FALSE(dialog.isVisible());
        },
    });
    dialogs::NewRecordFlow(settings, 0, 5, &owner_);
    EXPECT_EQ(script.DialogsSeen(), 2);
    ExpectRecord(settings.Records[0], 5, "Нина", 0);
    // Had Enter pressed the reset button, this entry would now hold 999 and the default name.
    ExpectRecord(settings.Records[1], 57, "  Вася ", 1);
}

}  // namespace
