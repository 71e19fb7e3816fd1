// SPDX-License-Identifier: GPL-3.0-or-later
// Every text of every dialog fits its box with the fonts this machine has: DejaVu Sans,
// what "Sans Serif" gives on a fresh Debian, is wider than the font the boxes were laid
// out for. Run at 96, 120 and 144 dpi: at 120 the scale factor rounds to 1 and every
// point takes a quarter more pixels; at 144 it rounds to 2.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QStyle>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "dialogs/dlgAbout.h"
#include "dialogs/dlgCongrat.h"
#include "dialogs/dlgRazmer.h"
#include "dialogs/dlgWinners.h"

namespace {

// Builds each dialog through a factory, without showing it, and measures its texts with the fonts
// and style in force. Every widget must lie inside the dialog, and labels, buttons and group box
// titles are then each checked by a rule of their own, since they use their space differently.
// Object names are traced so that a failure says which control is too small. A separate test
// builds the new-record dialog at every rank and compares its font sizes.
struct DialogCase {
    const char* name;
    std::function<std::unique_ptr<QDialog>(modSettings::Settings&)> make;
};

void PrintTo(const DialogCase& c, std::ostream* os) {
    *os << c.name;
}

class CaptionsFitTest : public testing::TestWithParam<DialogCase> {};

TEST_P(CaptionsFitTest, EveryCaptionFitsItsBox) {
    // Declared before the dialog so that it is destroyed after it; the factories pass the
    // settings, or a part of them, to the dialog's constructor.
    modSettings::Settings settings;
    std::unique_ptr<QDialog> dialog = GetParam().make(settings);
    for (const QWidget* control : dialog->findChildren<QWidget*>()) {
        SCOPED_TRACE(control->objectName().toStdString());
        // A control inside a group box has a position relative to that box, so it is mapped to the
        // dialog first. A label at 10,20 in a frame at 100,50 is checked at 110,70.
        const QRect inDialog(control->mapTo(dialog.get(), QPoint(0, 0)), control->size());
        EXPECT_TRUE(dialog->rect().contains(inDialog))
            << "at " << inDialog.x() << "," << inDialog.y() << " " << inDialog.width() << "x"
            << inDialog.height();
    }
    for (const QLabel* label : dialog->findChildren<QLabel*>()) {
        SCOPED_TRACE(label->objectName().toStdString());
        // A wrapping label can always be made narrow enough, so what counts is the height its
        // lines need at the present width. A label on one line is checked in both directions.
        if (label->wordWrap()) {
            EXPECT_LE(label->heightForWidth(label->width()), label->height());
        } else {
            // The ampersand that marks a shortcut letter is not drawn, so it is dropped before
            // measuring: "&Name" needs only the width of "Name".
            const QString shown = QString(label->text()).remove(u'&');
            const QRect needed = label->fontMetrics().boundingRect(shown);
            EXPECT_LE(label->fontMetrics().horizontalAdvance(shown), label->width());
            EXPECT_LE(needed.height(), label->height());
        }
    }
    for (const QAbstractButton* button : dialog->findChildren<QAbstractButton*>()) {
        SCOPED_TRACE(button->objectName().toStdString());
        // The style's margin is counted once for each side. With a margin of 6, a caption 60
        // pixels wide needs a button of at least 72.
        const int margins = 2 * button->style()->pixelMetric(QStyle::PM_ButtonMargin);
        EXPECT_LE(button->fontMetrics().horizontalAdvance(button->text()) + margins,
                  button->width());
        EXPECT_LE(button->fontMetrics().height(), button->height());
    }
    for (const QGroupBox* frame : dialog->findChildren<QGroupBox*>()) {
        EXPECT_LE(frame->fontMetrics().horizontalAdvance(frame->title()), frame->width());
    }
}

// The new-record dialog appears once for each of the ranks 0, 1 and 2, so its texts are measured
// at all three.
INSTANTIATE_TEST_SUITE_P(
    Dialogs, CaptionsFitTest,
    testing::Values(DialogCase{"dlgRazmer",
                               [](modSettings::Settings& s) {
                                   return std::make_unique<dialogs::dlgRazmer>(s.Params, nullptr);
                               }},
                    DialogCase{"dlgWinners",
                               [](modSettings::Settings& s) {
                                   return std::make_unique<dialogs::dlgWinners>(s, nullptr);
                               }},
                    DialogCase{"dlgCongrat0",
                               [](modSettings::Settings& s) {
                                   return std::make_unique<dialogs::dlgCongrat>(s, 0, nullptr);
                               }},
                    DialogCase{"dlgCongrat1",
                               [](modSettings::Settings& s) {
                                   return std::make_unique<dialogs::dlgCongrat>(s, 1, nullptr);
                               }},
                    DialogCase{"dlgCongrat2",
                               [](modSettings::Settings& s) {
                                   return std::make_unique<dialogs::dlgCongrat>(s, 2, nullptr);
                               }},
                    DialogCase{"dlgAbout",
                               [](modSettings::Settings&) {
                                   return std::make_unique<dialogs::dlgAbout>(nullptr);
                               }}),
    [](const testing::TestParamInfo<DialogCase>& info) { return std::string(info.param.name); });

// The new-record box looks the same at every rank: one font, fitted to the longest
// congratulation, for the label, the box and the button alike.
TEST(CongratFont, SameAtEveryRank) {
    modSettings::Settings settings;
    std::vector<std::vector<double>> sizes;
    for (int16_t rang = 0; rang < params::kRecordCount; ++rang) {
        dialogs::dlgCongrat dialog(settings, rang, nullptr);
        std::vector<double> these;
        // The fixed order of names lets the vectors be compared control by control across ranks.
        // The three controls are not compared with each other.
        for (const char* name : {"Label1", "Text1", "cmdOk"}) {
            these.push_back(
                dialog.findChild<QWidget*>(QString::fromLatin1(name))->font().pointSizeF());
        }
        sizes.push_back(these);
    }
    // Sizes are compared exactly, with no tolerance, so even a fraction of a point between ranks
    // fails. Indexing up to 2 relies on kRecordCount being at least 3.
    EXPECT_EQ(sizes[1], sizes[0]);
    EXPECT_EQ(sizes[2], sizes[0]);
}

}  // namespace
