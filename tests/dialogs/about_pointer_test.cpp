// SPDX-License-Identifier: GPL-3.0-or-later
// The About box under the pointer and the keyboard: which link is lit after a run of
// pointer moves or of Tabs, what a click, Space or a screen reader's press opens, and which
// keys close the box.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QDesktopServices>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <QWindow>

#include <algorithm>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "dialogs/dlgAbout.h"
#include "dialogs/web_browser.h"

namespace {

using dialogs::dlgAbout;
using dialogs::WebBrowser;

// Drives a real, shown About box with synthetic pointer and key events, then reads back what a
// user would notice: link colours and underlining, focus, visibility, and the addresses handed to
// the opener. The AboutBox fixture installs an opener that records into opened_ before it makes
// the dialog, and the parameterised suites run tables of cases on top of it. Which link is lit
// depends on the whole run of moves or keys, so each case starts from a fresh dialog and replays
// its sequence. The final test uses no fixture: it calls ShowAbout, which blocks, and steers it
// with timers set beforehand.
constexpr const char* kLinks[] = {"Label2", "Label3", "Label4", "Label5"};

// Places on the dialog's own surface: two plain spots, and pixels of a brace line, of a
// frame and of a rule, which count as the surface too.
struct Spot {
    const char* name;
    QPoint at;
};
// The first two entries must stay the "background" ones, because Hover indexes them directly with
// 0 or 1. The others are looked up by name and may be moved one pixel down, so the pixel below
// each must be free of controls too.
constexpr Spot kSurface[] = {
    {"background", {5, 5}}, {"background", {300, 250}}, {"Line1", {72, 230}},
    {"Shape1", {88, 230}},  {"Line8", {200, 136}},
};

class AboutBox : public testing::Test {
protected:
    // The recording opener goes in before the dialog exists, so no click in a test can reach a
    // real browser or mail client. The window must be exposed before events are sent to it, since
    // they go in through its window handle.
    void SetUp() override {
        previousOpener_ = WebBrowser::SetOpener(
            [this](const QString& address) { opened_.push_back(address.toStdString()); });
        dialog_ = std::make_unique<dlgAbout>();
        dialog_->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog_.get()));
    }

    // The dialog is destroyed while the recording opener is still in place, and only then is the
    // previous one restored. The opener's lambda holds this fixture's address, so leaving it
    // installed would let later code write into a dead object.
    void TearDown() override {
        dialog_.reset();
        WebBrowser::SetOpener(previousOpener_);
    }

    QWidget* Control(const std::string& name) const {
        auto* control = dialog_->findChild<QWidget*>(QString::fromStdString(name));
        // EXPECT is used because the ASSERT macros return without a value and compile only in
        // functions that return void. The name in the message tells which control was not found.
        EXPECT_NE(control, nullptr) << name;
        return control;
    }

    // Pointer events go in through the window, as the desktop's do, so that Qt routes them
    // to the control under the pointer or to the one holding the pointer.
    QWindow* Window() const { return dialog_->windowHandle(); }
    // geometry() is relative to the parent widget, so this centre is a position in the window only
    // for direct children of the dialog.
    QPoint Middle(const std::string& name) const { return Control(name)->geometry().center(); }
    void Click(const std::string& name, Qt::MouseButton button = Qt::LeftButton) {
        QTest::mouseClick(Window(), button, {}, Middle(name));
    }

    // Moves the pointer over a named control, or over a named spot of the surface. Every
    // move lands on another pixel than the one before, even across tests, since Qt drops a
    // move to where the pointer already is.
    void Hover(const std::string& target) {
        // The counter is static, so its parity carries on from one test to the next. Hovering
        // Label2 three times running, for example, lands on its middle, one pixel to the right,
        // and on the middle again, or the reverse, and every one is a real move.
        const int step = moves_++ % 2;
        QPoint at;
        if (target == "background") {
            at = kSurface[step].at;
        } else if (auto spot = std::find_if(std::begin(kSurface), std::end(kSurface),
                                            [&](const Spot& s) { return s.name == target; });
                   spot != std::end(kSurface)) {
            at = spot->at + QPoint(0, step);
        } else {
            at = Middle(target) + QPoint(step, 0);
        }
        // Makes sure that a surface spot really is bare: childAt gives null where no child widget
        // lies. If the layout changed and a label came to cover the spot, the test would otherwise
        // be checking a move over that label. The assertion leaves Hover only, not the calling
        // test.
        if (target == "background" || target.starts_with("Line") || target.starts_with("Shape")) {
            ASSERT_EQ(dialog_->childAt(at), nullptr) << target << " is covered by a control";
        }
        QTest::mouseMove(Window(), at);
    }

    // The four links as letters: d the default label colour and plain, n navy and plain,
    // B blue and underlined, ? anything else.
    std::string Looks() const {
        // The default colour is read from the dialog's own palette, not written as a constant, so
        // the letter d holds whatever text colour the dialog uses.
        const QColor plain = dialog_->palette().color(QPalette::WindowText);
        std::string looks;
        // The order of kLinks gives the order of the letters, so "nBnn" means that Label3 is lit
        // and the other three are navy. Reordering the array would change the meaning of every
        // expected string.
        for (const char* name : kLinks) {
            auto* link = dialog_->findChild<QLabel*>(QString::fromLatin1(name));
            const QColor colour = link->palette().color(QPalette::WindowText);
            const bool underlined = link->font().underline();
            if (colour == QColor(0, 0, 255) && underlined) {
                looks += 'B';
            } else if (colour == QColor(0, 0, 128) && !underlined) {
                looks += 'n';
            } else if (colour == plain && !underlined) {
                looks += 'd';
            } else {
                looks += '?';
            }
        }
        return looks;
    }

    std::unique_ptr<dlgAbout> dialog_;
    std::vector<std::string> opened_;
    WebBrowser::Opener previousOpener_;
    static inline int moves_ = 0;
};

struct HighlightCase {
    // Becomes part of the test's name through the generator lambda, so it must be unique within
    // the suite and made of letters, digits and underscores.
    const char* name;
    std::vector<std::string> moves;
    const char* looks;
};

// GoogleTest finds this by argument-dependent lookup and uses it when it reports a parameter.
// Without it the report would show the raw bytes of the struct, so it has to stay in the same
// namespace as the type.
void PrintTo(const HighlightCase& c, std::ostream* os) {
    *os << c.name;
}

class Highlight : public AboutBox, public testing::WithParamInterface<HighlightCase> {};

TEST_P(Highlight, LinksAfterPointerMoves) {
    for (const std::string& target : GetParam().moves) {
        Hover(target);
    }
    EXPECT_EQ(Looks(), GetParam().looks);
}

// The controls that are not links. Moves over them are expected to change nothing, whether a link
// is lit, the links are navy, or the box has just been opened.
const std::vector<std::string> kOtherControls = {"Label8",      "Label6",   "Label7",
                                                 "WebBrowser1", "Command1", "Label1",
                                                 "Label9",      "Label10",  "Label11"};

// Takes the first list by value so that it can be extended and returned without touching the
// caller's. Two opening moves followed by kOtherControls make a run of eleven.
std::vector<std::string> Then(std::vector<std::string> first,
                              const std::vector<std::string>& rest) {
    first.insert(first.end(), rest.begin(), rest.end());
    return first;
}

// The cases pin down a light with memory. The first move over the surface turns "dddd" into
// "nnnn", and from there a link lights on entry and goes out only over the surface again. Going
// from Label2 straight to Label3 and Label5 therefore still gives "Bnnn", while passing over the
// background in between gives "nnnB". A link entered before any surface move lights alone, "ddBd".
INSTANTIATE_TEST_SUITE_P(
    AboutBox, Highlight,
    testing::Values(
        HighlightCase{"Opened", {}, "dddd"},
        HighlightCase{"FirstMoveOverBackground", {"background"}, "nnnn"},
        HighlightCase{"LinkBeforeAnyBackground", {"Label4"}, "ddBd"},
        HighlightCase{"OntoLink", {"background", "Label3"}, "nBnn"},
        HighlightCase{"OffLinkOntoBackground", {"background", "Label3", "background"}, "nnnn"},
        HighlightCase{"AlongTheLitLink", {"background", "Label2", "Label2", "Label2"}, "Bnnn"},
        HighlightCase{
            "StraightOntoOtherLinks", {"background", "Label2", "Label3", "Label5"}, "Bnnn"},
        HighlightCase{"OtherControlsKeepTheLitLink", Then({"background", "Label5"}, kOtherControls),
                      "nnnB"},
        HighlightCase{"OtherControlsLightNothing", Then({"background"}, kOtherControls), "nnnn"},
        HighlightCase{"OtherControlsClearNothing", kOtherControls, "dddd"},
        HighlightCase{"BraceIsSurface", {"background", "Label4", "Line1"}, "nnnn"},
        HighlightCase{"FrameIsSurface", {"background", "Label2", "Shape1"}, "nnnn"},
        HighlightCase{"RuleIsSurface", {"background", "Label5", "Line8"}, "nnnn"},
        HighlightCase{
            "AnotherLinkAfterClearing", {"background", "Label2", "background", "Label5"}, "nnnB"}),
    [](const auto& info) { return std::string(info.param.name); });

// Qt passes a mouse event that a child widget ignores on to its parent, so a drag over a label can
// arrive at the dialog itself. This checks that such a move is not taken for one over the bare
// surface, which would put Label3 out.
TEST_F(AboutBox, DraggingOverOtherControlsKeepsTheLitLink) {
    Hover("background");
    Hover("Label3");
    for (const char* name : {"Label8", "Label6", "Label1", "WebBrowser1"}) {
        const QPoint from = Middle(name);
        QTest::mousePress(Window(), Qt::LeftButton, {}, from);
        QTest::mouseMove(Window(), from + QPoint(2, 1));
        QTest::mouseRelease(Window(), Qt::LeftButton, {}, from + QPoint(2, 1));
        EXPECT_EQ(Looks(), "nBnn") << "after a drag over " << name;
    }
}

struct ClickCase {
    const char* link;
    const char* address;
};

void PrintTo(const ClickCase& c, std::ostream* os) {
    *os << c.link;
}

class LinkClick : public AboutBox, public testing::WithParamInterface<ClickCase> {};

TEST_P(LinkClick, OpensItsAddressAndChangesNothingElse) {
    Hover("background");
    Hover("Label2");
    // Label2 is lit first, so the comparison is made against "Bnnn" and not against four equal
    // links. A click that lit the clicked link or cleared the lit one would show up as a
    // difference.
    const std::string before = Looks();
    Click(GetParam().link);
    EXPECT_EQ(opened_, std::vector<std::string>{GetParam().address});
    EXPECT_EQ(Looks(), before);
    EXPECT_TRUE(dialog_->isVisible());
}

INSTANTIATE_TEST_SUITE_P(AboutBox, LinkClick,
                         testing::Values(ClickCase{"Label2", "mailto:minevka@example.org"},
                                         ClickCase{"Label3", "mailto:minevka-bugs@example.org"},
                                         ClickCase{"Label4", "http://minevka.example.org"},
                                         ClickCase{"Label5",
                                                   "http://downloads.minevka.example.org"}),
                         [](const auto& info) { return std::string(info.param.link); });

// A double click consists of two presses and two releases. Comparing the whole vector requires
// exactly one address, so opening on both halves would fail.
TEST_F(AboutBox, DoubleClickOpensOnce) {
    QTest::mouseDClick(Window(), Qt::LeftButton, {}, Middle("Label4"));
    EXPECT_EQ(opened_, std::vector<std::string>{"http://minevka.example.org"});
}

TEST_F(AboutBox, GesturesThatAreNotClicksOpenNothing) {
    Click("Label2", Qt::RightButton);
    Click("Label2", Qt::MiddleButton);
    // Pressed on one link and let go over another.
    QTest::mousePress(Window(), Qt::LeftButton, {}, Middle("Label2"));
    QTest::mouseRelease(Window(), Qt::LeftButton, {}, Middle("Label4"));
    // Pressed on the surface and let go over a link.
    QTest::mousePress(Window(), Qt::LeftButton, {}, QPoint(5, 5));
    QTest::mouseRelease(Window(), Qt::LeftButton, {}, Middle("Label3"));

    EXPECT_EQ(opened_, std::vector<std::string>{});
    EXPECT_TRUE(dialog_->isVisible());
}

// Receives what the desktop would open, in place of a browser or a mail client.
class UrlCatcher : public QObject {
    Q_OBJECT

public:
    UrlCatcher() {
        // Qt calls the handler by its name at run time, so "Open" must match a public slot that
        // takes a QUrl. Renaming the slot alone would still compile, but no address would arrive.
        QDesktopServices::setUrlHandler(QStringLiteral("http"), this, "Open");
        QDesktopServices::setUrlHandler(QStringLiteral("mailto"), this, "Open");
    }
    // Qt keeps a pointer to the handler object, so both schemes are released before the catcher
    // goes away.
    ~UrlCatcher() override {
        QDesktopServices::unsetUrlHandler(QStringLiteral("http"));
        QDesktopServices::unsetUrlHandler(QStringLiteral("mailto"));
    }
    std::vector<std::string> urls;

public slots:
    void Open(const QUrl& url) { urls.push_back(url.toString().toStdString()); }
};

TEST_F(AboutBox, DesktopOpenerGetsTheAddress) {
    UrlCatcher catcher;
    // With the recording opener taken out, the click has to travel through QDesktopServices to the
    // catcher. One mailto and one http link are clicked, so both registered schemes are exercised.
    // TearDown puts the earlier opener back.
    WebBrowser::SetOpener(nullptr);
    for (const char* name : {"Label3", "Label5"}) {
        Click(name);
    }
    EXPECT_EQ(catcher.urls, (std::vector<std::string>{"mailto:minevka-bugs@example.org",
                                                      "http://downloads.minevka.example.org"}));
}

struct CloseCase {
    const char* name;
    // Gets the shown dialog and performs one action on it. Whether the box is still visible is
    // checked afterwards, in the test body.
    std::function<void(dlgAbout&)> act;
    bool closes;
};

void PrintTo(const CloseCase& c, std::ostream* os) {
    *os << c.name;
}

class Closing : public AboutBox, public testing::WithParamInterface<CloseCase> {};

TEST_P(Closing, ClosesOrStaysOpen) {
    GetParam().act(*dialog_);
    EXPECT_EQ(!dialog_->isVisible(), GetParam().closes);
}

// The key is sent to the window and not to a chosen widget, so it goes to whatever holds the
// focus, as real typing does.
void Key(dlgAbout& dialog, Qt::Key key, Qt::KeyboardModifiers modifiers = {}) {
    QTest::keyClick(dialog.windowHandle(), key, modifiers);
}

INSTANTIATE_TEST_SUITE_P(
    AboutBox, Closing,
    testing::Values(CloseCase{"Return", [](dlgAbout& d) { Key(d, Qt::Key_Return); }, true},
                    CloseCase{"KeypadEnter",
                              [](dlgAbout& d) { Key(d, Qt::Key_Enter, Qt::KeypadModifier); }, true},
                    CloseCase{"Escape", [](dlgAbout& d) { Key(d, Qt::Key_Escape); }, false},
                    CloseCase{"OkButton",
                              [](dlgAbout& d) {
                                  QTest::mouseClick(
                                      d.windowHandle(), Qt::LeftButton, {},
                                      d.findChild<QPushButton*>("Command1")->geometry().center());
                              },
                              true},
                    CloseCase{"CloseBox", [](dlgAbout& d) { d.close(); }, true}),
    [](const auto& info) { return std::string(info.param.name); });

// Keys typed into the box, a letter each: t Tab, T Shift+Tab, s Space, r Return.
struct KeysCase {
    const char* name;
    const char* keys;
    const char* looks;
    // Left empty in the cases that close the box, because the test looks at the focus only while
    // the box is still open.
    const char* focus;  // the control holding the focus afterwards
    std::vector<std::string> opened;
    bool closes;
};

void PrintTo(const KeysCase& c, std::ostream* os) {
    *os << c.name;
}

class Keys : public AboutBox, public testing::WithParamInterface<KeysCase> {};

TEST_P(Keys, FocusLightsALinkAndSpaceOpensIt) {
    for (const char* key = GetParam().keys; *key != 0; ++key) {
        switch (*key) {
            case 't':
                QTest::keyClick(Window(), Qt::Key_Tab);
                break;
            case 'T':
                // Qt reports Shift+Tab as the separate key Backtab with the Shift modifier, so
                // that is what has to be sent to walk backwards.
                QTest::keyClick(Window(), Qt::Key_Backtab, Qt::ShiftModifier);
                break;
            case 's':
                QTest::keyClick(Window(), Qt::Key_Space);
                break;
            case 'r':
                QTest::keyClick(Window(), Qt::Key_Return);
                break;
        }
    }
    EXPECT_EQ(Looks(), GetParam().looks);
    EXPECT_EQ(opened_, GetParam().opened);
    EXPECT_EQ(!dialog_->isVisible(), GetParam().closes);
    if (!GetParam().closes) {
        ASSERT_NE(QApplication::focusWidget(), nullptr);
        EXPECT_EQ(QApplication::focusWidget()->objectName().toStdString(), GetParam().focus);
    }
}

// Focus starts on Command1 and goes round through Label2 to Label5, so five Tabs come back to the
// button and leave "nnnn". In "tr" Label2 has the focus when Return arrives: the box closes, the
// link goes out and nothing is opened. In "s" no link ever had the focus, so the colours stay
// "dddd".
INSTANTIATE_TEST_SUITE_P(
    AboutBox, Keys,
    testing::Values(KeysCase{"OpensWithOkFocusedAndNoLinkLit", "", "dddd", "Command1", {}, false},
                    KeysCase{"TabFromOkLightsTheFirstLink", "t", "Bnnn", "Label2", {}, false},
                    KeysCase{"EachTabMovesTheLight", "ttt", "nnBn", "Label4", {}, false},
                    KeysCase{
                        "TabPastTheLastLinkPutsThemOut", "ttttt", "nnnn", "Command1", {}, false},
                    KeysCase{"ShiftTabFromOkLightsTheLastLink", "T", "nnnB", "Label5", {}, false},
                    KeysCase{"SpaceOpensTheFocusedLink",
                             "tts",
                             "nBnn",
                             "Label3",
                             {"mailto:minevka-bugs@example.org"},
                             false},
                    KeysCase{"EnterOnALinkIsStillOk", "tr", "nnnn", "", {}, true},
                    KeysCase{"SpaceOnOkClosesOpeningNothing", "s", "dddd", "", {}, true}),
    [](const auto& info) { return std::string(info.param.name); });

// What a screen reader finds under the box: the four links as links named by their texts,
// which take the focus and open their address on a press.
TEST_F(AboutBox, ScreenReaderFindsFourLinksWithAPressAction) {
    QAccessibleInterface* box = QAccessible::queryAccessibleInterface(dialog_.get());
    ASSERT_NE(box, nullptr);
    std::vector<std::string> names;
    // Children are visited in the order the accessibility tree gives them, and both the names and
    // the opened addresses are collected in that order. The two expected lists therefore also fix
    // the order in which a screen reader meets the links.
    for (int i = 0; i < box->childCount(); ++i) {
        QAccessibleInterface* child = box->child(i);
        if (child->role() != QAccessible::Link) {
            continue;
        }
        names.push_back(child->text(QAccessible::Name).toStdString());
        EXPECT_TRUE(child->state().focusable) << names.back();
        QAccessibleActionInterface* actions = child->actionInterface();
        ASSERT_NE(actions, nullptr) << names.back();
        EXPECT_TRUE(actions->actionNames().contains(QAccessibleActionInterface::pressAction()))
            << names.back();
        actions->doAction(QAccessibleActionInterface::pressAction());
    }
    EXPECT_EQ(names, (std::vector<std::string>{"Письмо разработчикам", "Сообщить об ошибке",
                                               "Страница «Миневки»", "Новые версии"}));
    EXPECT_EQ(opened_, (std::vector<std::string>{
                           "mailto:minevka@example.org", "mailto:minevka-bugs@example.org",
                           "http://minevka.example.org", "http://downloads.minevka.example.org"}));
    // A press from the screen reader opens, it does not light or move the focus.
    EXPECT_EQ(Looks(), "dddd");
}

TEST(ShowAbout, RunsModallyOverItsOwnerUntilEnter) {
    QWidget owner;
    owner.resize(400, 300);
    owner.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&owner));

    struct Seen {
        QString name, caption;
        QWidget* parent = nullptr;
        bool modal = false;
        bool openAfterEscape = false;
        bool forcedShut = false;
    } seen;
    // Each step is tied to a widget of this test, so none can fire after the test is over.
    QTimer::singleShot(0, &owner, [&] {
        QWidget* box = QApplication::activeModalWidget();
        ASSERT_NE(box, nullptr);
        seen = {box->objectName(), box->windowTitle(), box->parentWidget(), box->isModal()};
        QTest::keyClick(box->windowHandle(), Qt::Key_Escape);
        // The second step waits for another turn of the event loop, so any closing that Escape set
        // off has a chance to take effect before the box is checked. Return then ends the modal
        // loop.
        QTimer::singleShot(0, box, [&, box] {
            seen.openAfterEscape = QApplication::activeModalWidget() == box;
            QTest::keyClick(box->windowHandle(), Qt::Key_Return);
        });
    });
    // A box that ignores Enter must not hang the run.
    QTimer::singleShot(5000, &owner, [&] {
        if (QWidget* box = QApplication::activeModalWidget()) {
            seen.forcedShut = true;
            box->close();
        }
    });

    dialogs::ShowAbout(&owner);

    EXPECT_EQ(seen.name, "dlgAbout");
    EXPECT_EQ(seen.caption, "О программе");
    EXPECT_EQ(seen.parent, &owner);
    EXPECT_TRUE(seen.modal);
    EXPECT_TRUE(seen.openAfterEscape);
    EXPECT_FALSE(seen.forcedShut);
    // The owner is still alive here, so a dialog that was only hidden would be found among its
    // children. Being empty shows that each showing cleans up after itself.
    EXPECT_TRUE(owner.findChildren<dlgAbout*>().isEmpty()) << "the box outlived its showing";
}

}  // namespace

#include "about_pointer_test.moc"
