// SPDX-License-Identifier: GPL-3.0-or-later
// The field size dialog driven by keys and clicks while it runs modally.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QWidget>
#include <ostream>
#include <string>
#include <utility>

#include "dialogs/dlgRazmer.h"
#include "tests/dialogs/modal_script.h"

namespace {

using dialogs_test::Click;
using dialogs_test::ModalScript;
using dialogs_test::Press;
using dialogs_test::PressAlt;
using dialogs_test::PressCloseBox;
using dialogs_test::Type;

// Each test sets up a GameParams, hands ShowRazmer to Run together with a step, and looks at what
// the dialog left behind. ShowRazmer blocks until the dialog closes, so the step is called by the
// ModalScript timer from within the dialog's event loop and has to close the dialog itself. Typed
// cases confirm and expect values moved into range; dismiss cases type values too but expect the
// parameters untouched. The remaining tests look at the opening state, the focus order and the
// text length, then leave by Escape.
QLineEdit* Box(QDialog& dialog, const char* name) {
    return dialog.findChild<QLineEdit*>(QString::fromLatin1(name));
}

QPushButton* Button(QDialog& dialog, const char* name) {
    return dialog.findChild<QPushButton*>(QString::fromLatin1(name));
}

// Columns come before rows here, while the boxes and TypedCase put rows first. All four arguments
// are int16_t, so the compiler accepts a swapped pair without complaint.
params::GameParams Params(int16_t sizeX, int16_t sizeY, int16_t mines, int16_t rang) {
    params::GameParams params;
    params.SizeX = sizeX;
    params.SizeY = sizeY;
    params.KolMines = mines;
    params.Rang = rang;
    return params;
}

// EXPECT rather than ASSERT, so one run reports every field that differs.
void ExpectParams(const params::GameParams& actual, const params::GameParams& expected) {
    EXPECT_EQ(actual.SizeY, expected.SizeY) << "rows";
    EXPECT_EQ(actual.SizeX, expected.SizeX) << "columns";
    EXPECT_EQ(actual.KolMines, expected.KolMines) << "mines";
    EXPECT_EQ(actual.Rang, expected.Rang) << "rank";
}

class RazmerTest : public testing::Test {
protected:
    void SetUp() override {
        owner_.setGeometry(100, 100, 300, 200);
        owner_.show();
    }

    // Runs ShowRazmer with the given step acting on the open dialog.
    void Run(params::GameParams& params, ModalScript::Step step) {
        // The script has to exist before ShowRazmer is called, because nothing after that call
        // runs until the dialog has closed.
        ModalScript script({std::move(step)});
        dialogs::ShowRazmer(params, &owner_);
        EXPECT_EQ(script.DialogsSeen(), 1);
        // The dialog is a child of owner_, so one that was hidden but not destroyed would still be
        // found here.
        EXPECT_TRUE(owner_.findChildren<QDialog*>().isEmpty()) << "the dialog outlives its showing";
    }

    QWidget owner_;
};

// Each box is reached by its access key, emptied and typed into, as a player does.
void TypeIntoBoxes(const QString& rows, const QString& columns, const QString& mines) {
    // Mines come last, which leaves the focus in the mines box; TabFromMinesToCancel counts its
    // tabs from there.
    const std::pair<QChar, QString> entries[] = {{u'в', rows}, {u'ш', columns}, {u'ч', mines}};
    for (const auto& [accessKey, text] : entries) {
        PressAlt(accessKey);
        // Type sends no key for an empty text, so without this the EmptyBoxes case would confirm
        // the old values.
        dialogs_test::ClearFocusedBox();
        Type(text);
    }
}

// The first Tab reaches cmdOk and the second cmdCancel. A failed ASSERT leaves only this helper;
// the calling step goes on and still presses its key.
void TabFromMinesToCancel(QDialog& dialog) {
    Press(Qt::Key_Tab);
    Press(Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), Button(dialog, "cmdCancel"));
}

enum class Confirm { EnterInBox, KeypadEnter, ClickOk, EnterOnFocusedCancel };

struct TypedCase {
    // Becomes part of the test's name, so it must be unique within the suite and made of letters
    // and digits.
    const char* name;
    const char* rows;
    const char* columns;
    const char* mines;
    Confirm confirm;
    // The expected result, rows first like the typed texts above.
    int16_t sizeY, sizeX, kolMines;
};

// GoogleTest finds this by argument-dependent lookup; without it a failing case would be printed
// as raw bytes.
void PrintTo(const TypedCase& c, std::ostream* os) {
    *os << c.name;
}

class RazmerTypedTest : public RazmerTest, public testing::WithParamInterface<TypedCase> {};

TEST_P(RazmerTypedTest, OkStoresTypedValuesMovedIntoRange) {
    const TypedCase& c = GetParam();
    // No typed case expects 10 columns, 12 rows or 20 mines as a set, so an OK that stored nothing
    // would fail in each of them.
    params::GameParams params = Params(12, 10, 20, 3);
    Run(params, [&c](QDialog& dialog) {
        TypeIntoBoxes(QString::fromUtf8(c.rows), QString::fromUtf8(c.columns),
                      QString::fromUtf8(c.mines));
        switch (c.confirm) {
            case Confirm::EnterInBox:
                Press(Qt::Key_Return);
                break;
            case Confirm::KeypadEnter:
                // The keypad's Enter is a key code of its own, distinct from Key_Return.
                Press(Qt::Key_Enter, Qt::KeypadModifier);
                break;
            case Confirm::ClickOk:
                Click(Button(dialog, "cmdOk"));
                break;
            case Confirm::EnterOnFocusedCancel:
                TabFromMinesToCancel(dialog);
                Press(Qt::Key_Return);
                break;
        }
    });
    // The rank has no box, so the 3 it started with must come through unchanged.
    ExpectParams(params, Params(c.sizeX, c.sizeY, c.kolMines, 3));
}

// Rows end up in 8..20, columns in 8..30, and mines between 10 and (rows - 1) · (columns - 1). For
// 40000, -99999 and 40000 that gives 20 rows, 8 columns and 19 · 7 = 133 mines. Cut to 16 bits
// first, 40000 would turn negative and give 8 rows instead. Text counts up to the point where it
// stops being a whole number: "12x" is 12, " 17.99" is 17, and "abc" ends at the minimum.
INSTANTIATE_TEST_SUITE_P(
    Typed, RazmerTypedTest,
    testing::Values(
        TypedCase{"EmptyBoxes", "", "", "", Confirm::EnterInBox, 8, 8, 10},
        TypedCase{"AllAboveRange", "25", "40", "600", Confirm::ClickOk, 20, 30, 551},
        TypedCase{"FractionNotANumberNegative", "7.9", "abc", "-5", Confirm::EnterInBox, 8, 8, 10},
        TypedCase{"MinesAboveSmallFieldLimit", "8", "8", "1000", Confirm::KeypadEnter, 8, 8, 49},
        TypedCase{"LargestFieldAsTyped", "20", "30", "551", Confirm::EnterInBox, 20, 30, 551},
        TypedCase{"TrailingJunkIgnored", "10", "10", "12x", Confirm::EnterInBox, 10, 10, 12},
        TypedCase{"BlanksAndSigns", "  15", "+16", " 17.99", Confirm::EnterInBox, 15, 16, 17},
        // The mine limit comes from the sizes after they are moved into range: 7 · 29.
        TypedCase{"LimitFromClampedSizes", "5", "50", "300", Confirm::EnterInBox, 8, 30, 203},
        TypedCase{"BeyondSixteenBits", "40000", "-99999", "40000", Confirm::EnterInBox, 20, 8, 133},
        TypedCase{"BeyondThirtyTwoBits", "99999999999", "-99999999999", "-99999999999",
                  Confirm::EnterInBox, 20, 8, 10},
        // Enter clicks OK wherever the focus is.
        TypedCase{"EnterWhileCancelHasFocus", "9", "11", "13", Confirm::EnterOnFocusedCancel, 9, 11,
                  13}),
    [](const testing::TestParamInfo<TypedCase>& info) { return std::string(info.param.name); });

enum class Dismiss { Escape, ClickCancel, SpaceOnCancel, CloseBox };

struct DismissCase {
    const char* name;
    Dismiss dismiss;
};

void PrintTo(const DismissCase& c, std::ostream* os) {
    *os << c.name;
}

class RazmerDismissTest : public RazmerTest, public testing::WithParamInterface<DismissCase> {};

TEST_P(RazmerDismissTest, WritesNothing) {
    params::GameParams params = Params(12, 10, 20, 3);
    Run(params, [](QDialog& dialog) {
        // All three values are within range and differ from the starting ones, so any of them
        // being stored would show.
        TypeIntoBoxes(QStringLiteral("20"), QStringLiteral("30"), QStringLiteral("500"));
        // GetParam is static, which is why the lambda needs no capture.
        switch (GetParam().dismiss) {
            case Dismiss::Escape:
                Press(Qt::Key_Escape);
                break;
            case Dismiss::ClickCancel:
                Click(Button(dialog, "cmdCancel"));
                break;
            case Dismiss::SpaceOnCancel:
                TabFromMinesToCancel(dialog);
                // Space presses the focused button, whereas Enter here would mean OK.
                Press(Qt::Key_Space);
                break;
            case Dismiss::CloseBox:
                PressCloseBox(dialog);
                break;
        }
    });
    ExpectParams(params, Params(12, 10, 20, 3));
}

INSTANTIATE_TEST_SUITE_P(Dismiss, RazmerDismissTest,
                         testing::Values(DismissCase{"Escape", Dismiss::Escape},
                                         DismissCase{"ClickCancel", Dismiss::ClickCancel},
                                         DismissCase{"SpaceOnCancel", Dismiss::SpaceOnCancel},
                                         DismissCase{"CloseBox", Dismiss::CloseBox}),
                         [](const testing::TestParamInfo<DismissCase>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(RazmerTest, OpensWithCurrentParametersAndFocusInHeightBox) {
    // Rows and columns differ, so boxes filled the wrong way round would be noticed.
    params::GameParams params = Params(30, 16, 99, 3);
    Run(params, [this](QDialog& dialog) {
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Размер игрового поля"));
        EXPECT_TRUE(dialog.isModal());
        EXPECT_EQ(dialog.parentWidget(), &owner_);
        // Centred over the owner, give or take the rounding of an odd size.
        EXPECT_LE((dialog.geometry().center() - owner_.geometry().center()).manhattanLength(), 2);
        // Rows first, then columns, then mines, as plain digits.
        EXPECT_EQ(Box(dialog, "Text1")->text(), QStringLiteral("16"));
        EXPECT_EQ(Box(dialog, "Text2")->text(), QStringLiteral("30"));
        EXPECT_EQ(Box(dialog, "Text3")->text(), QStringLiteral("99"));
        EXPECT_EQ(QApplication::focusWidget(), Box(dialog, "Text1"));
        Press(Qt::Key_Escape);
    });
}

TEST_F(RazmerTest, TabVisitsBoxesThenButtonsAndAccessKeysReachTheirBoxes) {
    params::GameParams params;
    Run(params, [](QDialog& dialog) {
        // The focus starts in Text1, so the list begins with the box after it; ending on Text1
        // shows that the chain closes.
        const char* tabOrder[] = {"Text2", "Text3", "cmdOk", "cmdCancel", "Text1"};
        for (const char* name : tabOrder) {
            Press(Qt::Key_Tab);
            EXPECT_EQ(QApplication::focusWidget()->objectName().toStdString(), name);
        }
        // The tab loop left the focus in Text1. This order makes each key move to another box, so
        // a key that did nothing could not pass.
        const std::pair<QChar, const char*> accessKeys[] = {
            {u'ч', "Text3"}, {u'в', "Text1"}, {u'ш', "Text2"}};
        for (const auto& [letter, box] : accessKeys) {
            PressAlt(letter);
            EXPECT_EQ(QApplication::focusWidget(), Box(dialog, box)) << box;
        }
        Press(Qt::Key_Escape);
    });
}

TEST_F(RazmerTest, BoxesTakeTextOfAnyLength) {
    params::GameParams params;
    // 40002 characters, more than the 32767 a QLineEdit accepts by default, so the box must have
    // had its limit raised.
    const QString longText = QStringLiteral("12") + QString(40000, u'0');
    Run(params, [&longText](QDialog& dialog) {
        QLineEdit* box = Box(dialog, "Text3");
        // setText obeys the same length limit as typing and spares some 40000 key events.
        box->setText(longText);
        EXPECT_EQ(box->text().size(), longText.size());
        Press(Qt::Key_Escape);
    });
}

}  // namespace
