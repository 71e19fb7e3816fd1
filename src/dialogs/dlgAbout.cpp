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

#include "desktop/twips.h"
#include "dialogs/dialog_frame.h"
#include "dialogs/web_browser.h"

namespace dialogs {

namespace {

// The contact links. The project has no addresses of its own yet, so they point into the
// reserved example domains.
struct Link {
    const char* name;
    const char* text;
    const char* target;
};
constexpr std::array<Link, 4> kLinks = {{
    {"Label2", "Письмо разработчикам", "mailto:minevka@example.org"},
    {"Label3", "Сообщить об ошибке", "mailto:minevka-bugs@example.org"},
    {"Label4", "Страница «Миневки»", "http://minevka.example.org"},
    {"Label5", "Новые версии", "http://downloads.minevka.example.org"},
}};

constexpr const char* kNote =
    "Программа на C++20 и Qt 6. Поле и правила игры вынесены в отдельную библиотеку без Qt.";
constexpr const char* kCredits =
    "Разработчики «Миневки». Свободная программа: GNU GPL, версия 3 или новее.";
constexpr const char* kPlaceAndYear = "Земля, 2026";

const QColor kNavy(0, 0, 128);
const QColor kBlue(0, 0, 255);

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

void SetUnderline(QLabel* label, bool on) {
    QFont font = label->font();
    font.setUnderline(on);
    label->setFont(font);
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
// Shape1 and Shape2: left, top, width, height.
constexpr std::array<std::array<int, 4>, 2> kShapes = {{
    {1320, 2880, 2295, 1095},
    {1320, 4440, 2295, 1095},
}};

}  // namespace

dlgAbout::dlgAbout(QWidget* owner) : QDialog(owner) {
    setObjectName(QStringLiteral("dlgAbout"));
    SetUpDialog(*this, QStringLiteral("О программе"), 5325, 5640);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Qt::white);
    setPalette(palette);
    setAutoFillBackground(true);
    setMouseTracking(true);

    auto label = [this](const char* name, const QString& text, QRect box) {
        auto* created = new QLabel(text, this);
        created->setObjectName(QString::fromLatin1(name));
        created->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        created->setGeometry(box);
        return created;
    };

    LoadTahoma();
    const QRect titleBox = TwipsRect(1275, 0, 2745, 630);
    Label1_ = label("Label1", QStringLiteral("МИНЕВКА v1.0"), titleBox);
    Label1_->setFont(FontOf({QStringLiteral("Tahoma"), QStringLiteral("DejaVu Sans")}, 26.25));
    SetTextColour(Label1_, QColor(255, 0, 0));
    Label1_->setAlignment(Qt::AlignCenter);
    Label1_->adjustSize();
    // The title grows or shrinks about the middle of its box, so it stays centred.
    Label1_->move(titleBox.x() + (titleBox.width() - Label1_->width()) / 2, titleBox.y());

    Label9_ = label("Label9", QString::fromUtf8(kNote), TwipsRect(240, 840, 4695, 495));
    Label9_->setWordWrap(true);
    Label10_ = label("Label10", QString::fromUtf8(kCredits), TwipsRect(240, 1440, 4815, 495));
    Label10_->setWordWrap(true);

    Label11_ = label("Label11", QString::fromUtf8(kPlaceAndYear), TwipsRect(1320, 2280, 2610, 480));
    Label11_->setFont(FontOf({QStringLiteral("Arial"), QStringLiteral("Liberation Sans")}, 20.25));
    Label11_->adjustSize();

    Label2_ =
        label(kLinks[0].name, QString::fromUtf8(kLinks[0].text), TwipsRect(1440, 3000, 2175, 255));
    Label8_ = label("Label8", QStringLiteral("OR"), TwipsRect(2160, 3360, 615, 255));
    Label3_ =
        label(kLinks[1].name, QString::fromUtf8(kLinks[1].text), TwipsRect(1440, 3600, 2055, 255));
    Label6_ = label("Label6", QStringLiteral("AND"), TwipsRect(2160, 4080, 375, 255));
    WebBrowser1_ = new WebBrowser(this);
    WebBrowser1_->setObjectName(QStringLiteral("WebBrowser1"));
    WebBrowser1_->setGeometry(TwipsRect(2760, 4080, 135, 135));
    Label4_ =
        label(kLinks[2].name, QString::fromUtf8(kLinks[2].text), TwipsRect(1440, 4560, 2175, 255));
    Label7_ = label("Label7", QStringLiteral("OR"), TwipsRect(2160, 4920, 615, 255));
    Label5_ =
        label(kLinks[3].name, QString::fromUtf8(kLinks[3].text), TwipsRect(1440, 5160, 2175, 255));

    Command1_ = new QPushButton(QStringLiteral("OK"), this);
    Command1_->setObjectName(QStringLiteral("Command1"));
    Command1_->setGeometry(TwipsRect(3960, 5160, 1215, 375));
    QPalette buttonPalette = Command1_->palette();
    buttonPalette.setColor(QPalette::Button, Qt::white);
    Command1_->setPalette(buttonPalette);
    Command1_->setFocus();
    connect(Command1_, &QPushButton::clicked, this, &QDialog::accept);
    SetKeys(*this, *Command1_, nullptr);
    // The title and the place have fonts of their own and boxes sized to them; every
    // other text must fit the box it was given.
    FitFont(*this, {{Label9_},
                    {Label10_},
                    {Label2_},
                    {Label8_},
                    {Label3_},
                    {Label6_},
                    {Label4_},
                    {Label7_},
                    {Label5_},
                    {Command1_}});

    links_ = {Label2_, Label3_, Label4_, Label5_};
    for (QLabel* link : links_) {
        link->setMouseTracking(true);
        link->installEventFilter(this);
    }
    // Every other control keeps the pointer to itself, even while a button is held over
    // it: only the dialog's own surface puts the links out.
    for (QWidget* control :
         std::initializer_list<QWidget*>{Label1_, Label6_, Label7_, Label8_, Label9_, Label10_,
                                         Label11_, WebBrowser1_, Command1_}) {
        control->setAttribute(Qt::WA_NoMousePropagation);
    }
}

void dlgAbout::Ris(std::int16_t n) {
    QLabel* link = links_.at(static_cast<std::size_t>(n - 1));
    SetTextColour(link, kBlue);
    SetUnderline(link, true);
    Highlighted_ = true;
}

void dlgAbout::Stir() {
    for (QLabel* link : links_) {
        SetTextColour(link, kNavy);
        SetUnderline(link, false);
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

std::int16_t dlgAbout::LinkNumber(const QObject* object) const {
    for (std::size_t i = 0; i < links_.size(); ++i) {
        if (links_[i] == object) {
            return static_cast<std::int16_t>(i + 1);
        }
    }
    return 0;
}

bool dlgAbout::eventFilter(QObject* watched, QEvent* event) {
    const std::int16_t n = LinkNumber(watched);
    if (n == 0) {
        return QDialog::eventFilter(watched, event);
    }
    switch (event->type()) {
        case QEvent::MouseMove:
            LinkMouseMove(n);
            return true;
        case QEvent::MouseButtonPress:
            if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
                pressedLink_ = n;
            }
            return true;
        case QEvent::MouseButtonDblClick:
            // The first half of a double click has opened the address already.
            pressedLink_ = 0;
            return true;
        case QEvent::MouseButtonRelease: {
            auto* mouse = static_cast<QMouseEvent*>(event);
            if (mouse->button() == Qt::LeftButton) {
                const bool click =
                    pressedLink_ == n && links_[static_cast<std::size_t>(n - 1)]->rect().contains(
                                             mouse->position().toPoint());
                pressedLink_ = 0;
                if (click) {
                    LinkClick(n);
                }
            }
            return true;
        }
        default:
            return QDialog::eventFilter(watched, event);
    }
}

void dlgAbout::paintEvent(QPaintEvent* event) {
    QDialog::paintEvent(event);
    QPainter painter(this);
    painter.setPen(QPen(palette().color(QPalette::WindowText), 1));
    for (const TwipsLine& line : kLines) {
        painter.drawLine(twips::ToPixels(line.x1), twips::ToPixels(line.y1),
                         twips::ToPixels(line.x2), twips::ToPixels(line.y2));
    }
    for (const auto& shape : kShapes) {
        // The outline's width and height include both its edges.
        const QRect box = TwipsRect(shape[0], shape[1], shape[2], shape[3]);
        painter.drawRect(box.x(), box.y(), box.width() - 1, box.height() - 1);
    }
}

void ShowAbout(QWidget* owner) {
    dlgAbout dialog(owner);
    dialog.exec();
}

}  // namespace dialogs
