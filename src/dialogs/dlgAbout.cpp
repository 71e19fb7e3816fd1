// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/dlgAbout.h"

#include <QFile>
#include <QFont>
#include <QFontDatabase>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>

#include <initializer_list>
#include <vector>

#include "desktop/twips.h"
#include "desktop/twips_box.h"
#include "dialogs/dialog_frame.h"
#include "dialogs/link_label.h"
#include "dialogs/web_browser.h"

namespace dialogs {

namespace {

constexpr const char* kNote =
    "Программа на C++20 и Qt 6. Поле и правила игры вынесены в отдельную библиотеку без Qt.";
constexpr const char* kCredits =
    "Разработчики «Миневки». Свободная программа: GNU GPL, версия 3 или новее.";
constexpr const char* kPlaceAndYear = "Земля, 2026";

using twips::Box;

// The contact links, Label2 to Label5 in the order of their numbers. The project has no
// addresses of its own yet, so they point into the reserved example domains.
struct Link {
    const char* name;
    const char* text;
    const char* target;
    Box box;
};
constexpr std::array<Link, 4> kLinks = {{
    {"Label2", "Письмо разработчикам", "mailto:minevka@example.org", {1440, 3000, 2175, 255}},
    {"Label3", "Сообщить об ошибке", "mailto:minevka-bugs@example.org", {1440, 3600, 2055, 255}},
    {"Label4", "Страница «Миневки»", "http://minevka.example.org", {1440, 4560, 2175, 255}},
    {"Label5", "Новые версии", "http://downloads.minevka.example.org", {1440, 5160, 2175, 255}},
}};

// The texts in the dialog's own font, each fitted to its box: the note and the credits
// wrap, the joining words stand alone.
struct Text {
    const char* name;
    const char* text;
    Box box;
    bool wraps;
};
constexpr std::array<Text, 5> kTexts = {{
    {"Label9", kNote, {240, 840, 4695, 495}, true},
    {"Label10", kCredits, {240, 1440, 4815, 495}, true},
    {"Label8", "OR", {2160, 3360, 615, 255}, false},
    {"Label6", "AND", {2160, 4080, 375, 255}, false},
    {"Label7", "OR", {2160, 4920, 615, 255}, false},
}};

constexpr Box kTitleBox{1275, 0, 2745, 630};
constexpr Box kPlaceBox{1320, 2280, 2610, 480};
constexpr Box kBrowserBox{2760, 4080, 135, 135};
constexpr Box kOkBox{3960, 5160, 1215, 375};

// Tahoma is not a Debian font; the Wine fonts package has a compatible one in a folder
// fontconfig does not look at.
void LoadTahoma() {
    static const bool loaded = [] {
        if (QFontDatabase::hasFamily(QStringLiteral("Tahoma"))) {
            return true;
        }
        const QString path = QStringLiteral("/usr/share/wine/fonts/tahoma.ttf");
        return QFile::exists(path) && QFontDatabase::addApplicationFont(path) >= 0;
    }();
    (void)loaded;
}

QFont FontOf(const QStringList& families, double points) {
    QFont font;
    font.setFamilies(families);
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(points);
    font.setWeight(QFont::Normal);
    return font;
}

void SetTextColour(QLabel* label, const QColor& colour) {
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
}

struct TwipsLine {
    int x1, y1, x2, y2;
};
// Line7 and Line8, then the brace Line5, Line1, Line3, Line4, Line2, Line6.
constexpr std::array<TwipsLine, 8> kLines = {{
    {240, 1320, 5040, 1320},
    {240, 2040, 5040, 2040},
    {1080, 3000, 1200, 2880},
    {1080, 3000, 1080, 3960},
    {1080, 3960, 960, 4080},
    {960, 4080, 1080, 4200},
    {1080, 4200, 1080, 5400},
    {1080, 5400, 1200, 5520},
}};
// Shape1 and Shape2.
constexpr std::array<Box, 2> kShapes = {{
    {1320, 2880, 2295, 1095},
    {1320, 4440, 2295, 1095},
}};

}  // namespace

dlgAbout::dlgAbout(QWidget* owner) : QDialog(owner) {
    setObjectName(QStringLiteral("dlgAbout"));
    SetUpDialog(*this, QStringLiteral("О программе"), 5325, 5640);
    // The background is white whatever the desktop's theme, so every colour that goes on
    // it is the light palette's too: black texts, lines and caption, a white button. A
    // dark theme's light text would vanish here.
    setPalette(QPalette(Qt::white, Qt::white));
    setAutoFillBackground(true);
    setMouseTracking(true);

    auto label = [this](const char* name, const QString& text, const Box& box) {
        auto* created = Place<QLabel>(this, QString::fromLatin1(name), box.Pixels(), text);
        created->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        return created;
    };

    LoadTahoma();
    Label1_ = label("Label1", QStringLiteral("МИНЕВКА v1.0"), kTitleBox);
    Label1_->setFont(FontOf({QStringLiteral("Tahoma"), QStringLiteral("DejaVu Sans")}, 26.25));
    SetTextColour(Label1_, QColor(255, 0, 0));
    Label1_->setAlignment(Qt::AlignCenter);
    Label1_->adjustSize();
    // The title grows or shrinks about the middle of its box, so it stays centred.
    const QRect titleBox = kTitleBox.Pixels();
    Label1_->move(titleBox.x() + (titleBox.width() - Label1_->width()) / 2, titleBox.y());

    Label11_ = label("Label11", QString::fromUtf8(kPlaceAndYear), kPlaceBox);
    Label11_->setFont(FontOf({QStringLiteral("Arial"), QStringLiteral("Liberation Sans")}, 20.25));
    Label11_->adjustSize();

    for (std::size_t i = 0; i < kTexts.size(); ++i) {
        texts_[i] = label(kTexts[i].name, QString::fromUtf8(kTexts[i].text), kTexts[i].box);
        texts_[i]->setWordWrap(kTexts[i].wraps);
    }
    WebBrowser1_ = Place<WebBrowser>(this, QStringLiteral("WebBrowser1"), kBrowserBox.Pixels());
    for (std::size_t i = 0; i < kLinks.size(); ++i) {
        const auto n = static_cast<std::int16_t>(i + 1);
        links_[i] = Place<LinkLabel>(this, QString::fromLatin1(kLinks[i].name),
                                     kLinks[i].box.Pixels(), QString::fromUtf8(kLinks[i].text));
        links_[i]->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        connect(links_[i], &LinkLabel::Hovered, this, [this, n] { LinkMouseMove(n); });
        // The focus lights a link as the pointer does.
        connect(links_[i], &LinkLabel::FocusTaken, this, [this, n] {
            Stir();
            Ris(n);
        });
        connect(links_[i], &LinkLabel::FocusLost, this, [this] {
            Stir();
            Highlighted_ = false;
        });
        connect(links_[i], &LinkLabel::Followed, this, [this, n] { LinkClick(n); });
    }

    Command1_ =
        Place<QPushButton>(this, QStringLiteral("Command1"), kOkBox.Pixels(), QStringLiteral("OK"));
    Command1_->setFocus();
    connect(Command1_, &QPushButton::clicked, this, &QDialog::accept);
    SetKeys(*this, *Command1_, nullptr);
    // The title and the place have fonts of their own and boxes sized to them; every
    // other text must fit the box it was given.
    std::vector<Boxed> fitted{{Command1_}};
    for (QWidget* text : texts_) {
        fitted.push_back({text});
    }
    for (QWidget* link : links_) {
        fitted.push_back({link});
    }
    FitFont(*this, fitted);

    // Every other control keeps the pointer to itself, even while a button is held over
    // it: only the dialog's own surface puts the links out.
    for (QWidget* control :
         std::initializer_list<QWidget*>{Label1_, Label11_, WebBrowser1_, Command1_}) {
        control->setAttribute(Qt::WA_NoMousePropagation);
    }
    for (QWidget* text : texts_) {
        text->setAttribute(Qt::WA_NoMousePropagation);
    }
}

// Once this part of the box is gone, QDialog's own teardown still takes the focus off a
// link; the links must not report that to what is left.
dlgAbout::~dlgAbout() {
    for (LinkLabel* link : links_) {
        disconnect(link, nullptr, this, nullptr);
    }
}

void dlgAbout::Ris(std::int16_t n) {
    links_.at(static_cast<std::size_t>(n - 1))->SetLit(true);
    Highlighted_ = true;
}

void dlgAbout::Stir() {
    for (LinkLabel* link : links_) {
        link->SetLit(false);
    }
}

void dlgAbout::mouseMoveEvent(QMouseEvent* event) {
    Stir();
    Highlighted_ = false;
    event->accept();
}

void dlgAbout::LinkMouseMove(std::int16_t n) {
    if (!Highlighted_) {
        Ris(n);
    }
}

void dlgAbout::LinkClick(std::int16_t n) {
    WebBrowser1_->Navigate(QString::fromUtf8(kLinks.at(static_cast<std::size_t>(n - 1)).target));
}

void dlgAbout::paintEvent(QPaintEvent* event) {
    QDialog::paintEvent(event);
    QPainter painter(this);
    painter.setPen(QPen(palette().color(QPalette::WindowText), 1));
    for (const TwipsLine& line : kLines) {
        painter.drawLine(twips::ToPixels(line.x1), twips::ToPixels(line.y1),
                         twips::ToPixels(line.x2), twips::ToPixels(line.y2));
    }
    for (const Box& shape : kShapes) {
        // The outline's width and height include both its edges.
        painter.drawRect(shape.OutlinePixels());
    }
}

void ShowAbout(QWidget* owner) {
    dlgAbout dialog(owner);
    dialog.exec();
}

}  // namespace dialogs
