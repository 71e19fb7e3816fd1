#include "game/frmGame.h"

#include <QActionGroup>
#include <QCloseEvent>
#include <QMenuBar>
#include <QScreen>
#include <cmath>
#include <cstdio>

#include "dialogs/dlgAbout.h"
#include "dialogs/dlgRazmer.h"
#include "dialogs/dlgWinners.h"
#include "dialogs/new_record_flow.h"
#include "game/layout.h"
#include "game/twips.h"

namespace game {

namespace {

const QColor kDarkGrey(128, 128, 128);
const QColor kWhite(255, 255, 255);

struct Preset {
    int16_t SizeX, SizeY, KolMines;
};
constexpr std::array<Preset, 3> kPresets{{{8, 8, 10}, {16, 16, 40}, {30, 16, 99}}};

// Sheet rows: digit d sits on row 11 - d; row 0 is the minus sign.
constexpr int kMinusRow = 0;
constexpr int DigitRow(int digit) {
    return 11 - digit;
}

QImage LoadSheet(const char* path) {
    // Plain 32-bit pixels, so that tiles can be copied row by row.
    return QImage(QString::fromLatin1(path)).convertToFormat(QImage::Format_RGB32);
}

}  // namespace

frmGame::frmGame(modSettings::Settings& settings, Services services)
    : settings_(settings),
      services_(std::move(services)),
      registry_([this] { return menuBar()->sizeHint().height(); }),
      field_(*this) {
    setWindowTitle(QStringLiteral("Миневка"));
    // A fixed border: minimize and close, no maximize.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);

    client_ = new ClientArea(canvas_, *this, this);
    setCentralWidget(client_);
    canvas_.SetChangedHandler([this](const QRect& pixels) { client_->update(pixels); });
    services_.clock.SetTickHandler([this] { Timer1_Timer(); });

    BuildMenu();
    Load();
}

frmGame::~frmGame() {
    services_.clock.SetTickHandler({});
}

void frmGame::BuildMenu() {
    QMenu* mnuGame = menuBar()->addMenu(QStringLiteral("&Игра"));
    mnuGameNew_ = mnuGame->addAction(QStringLiteral("Новая &игра"));
    mnuGameNew_->setShortcut(QKeySequence(Qt::Key_F2));
    connect(mnuGameNew_, &QAction::triggered, this, [this] { NewGame(); });
    mnuGame->addSeparator();

    // One group of four items sharing one handler; the handler sets the check marks.
    auto* group = new QActionGroup(this);
    group->setExclusionPolicy(QActionGroup::ExclusionPolicy::None);
    const std::array<QString, 4> captions{QStringLiteral("Н&овичок"), QStringLiteral("&Любитель"),
                                          QStringLiteral("С&пециалист"),
                                          QStringLiteral("&Другой...")};
    for (int i = 0; i < 4; ++i) {
        mnuGameRang_[i] = mnuGame->addAction(captions[i]);
        mnuGameRang_[i]->setCheckable(true);
        mnuGameRang_[i]->setData(i);
        group->addAction(mnuGameRang_[i]);
    }
    connect(group, &QActionGroup::triggered, this,
            [this](QAction* item) { ApplyRank(static_cast<int16_t>(item->data().toInt())); });
    mnuGame->addSeparator();
    mnuGameWinners_ = mnuGame->addAction(QStringLiteral("По&бедители..."));
    connect(mnuGameWinners_, &QAction::triggered, this,
            [this] { dialogs::ShowWinners(settings_, this); });
    mnuGame->addSeparator();
    mnuGameExit_ = mnuGame->addAction(QStringLiteral("В&ыход"));
    connect(mnuGameExit_, &QAction::triggered, this, [this] { close(); });

    mnuAbout_ = menuBar()->addAction(QStringLiteral("О..."));
    connect(mnuAbout_, &QAction::triggered, this, [this] { dialogs::ShowAbout(this); });
}

void frmGame::Load() {
    LoadSprites();
    modSettings::LoadSettings(services_.store, settings_);
    if (settings_.Params.Rang <= 2) {
        ApplyRank(settings_.Params.Rang);
    } else {
        mnuGameRang_[3]->setChecked(true);
        NewGame();
    }
}

void frmGame::Unload() {
    if (unloaded_) {
        return;
    }
    unloaded_ = true;
    modSettings::SaveSettings(services_.store, settings_);
    if (!services_.store.Flush()) {
        qWarning("Миневка: the settings could not be saved; the previous ones are kept.");
    }
}

void frmGame::closeEvent(QCloseEvent* event) {
    Unload();
    event->accept();
}

void frmGame::ApplyRank(int16_t index) {
    for (QAction* item : mnuGameRang_) {
        item->setChecked(false);
    }
    settings_.Params.Rang = index;
    mnuGameRang_[index]->setChecked(true);
    if (index <= 2) {
        settings_.Params.SizeX = kPresets[index].SizeX;
        settings_.Params.SizeY = kPresets[index].SizeY;
        settings_.Params.KolMines = kPresets[index].KolMines;
    } else {
        dialogs::ShowRazmer(settings_.Params, this);
    }
    NewGame();
}

std::string frmGame::MenuBarValue() const {
    return registry_.QueryRegString(modRegistry::HKEY_CURRENT_USER, layout::kMetricsKey,
                                    layout::kMenuHeightValue);
}

void frmGame::NewGame() {
    if (services_.clock.Enabled()) {
        services_.clock.SetEnabled(false);
    }
    const modSettings::GameParams& params = settings_.Params;
    const int S = params.SizeX;
    const int R = params.SizeY;

    // The outer size less the frame's allowance, plus the pixel that holds the outer
    // frame's right and bottom lines, is what the window shows below its title bar.
    const int outerWidth = layout::WindowWidth(S);
    const auto outerHeight = static_cast<float>(layout::WindowHeight(R, MenuBarValue()));
    const int clientWidth = twips::ToPixels(layout::OuterFrameWidth(S)) + 1;
    const int clientHeight = twips::ToPixels(layout::OuterFrameHeight(R)) + 1;
    client_->setFixedSize(clientWidth, clientHeight);
    setFixedSize(twips::ToPixels(outerWidth - layout::kNonClientWidth) + 1,
                 twips::ToPixels(static_cast<int>(outerHeight) - layout::kNonClientHeight) + 1);
    CentreWindow();

    field_.Reset(params);
    Counters_[0] = {layout::kMinesCounterLeft, layout::kCounterTop, 0};
    Counters_[1] = {layout::ClockLeft(S), layout::kCounterTop, 0};
    FaceY_ = layout::kFaceY;
    FaceState_ = field::kFaceNormal;
    // A release after a new game that came during the press restores this game's face.
    FaceAtDown_ = field::kFaceNormal;
    FaceX_ = layout::FaceX(S);
    FieldLeft_ = layout::kFieldLeft;
    FieldTop_ = layout::kFieldTop;
    FieldWidth_ = layout::kCell * S;
    FieldHeight_ = layout::kCell * R;
    field_.PlaceMines(services_.random, services_.secondsSinceMidnight());

    canvas_.Resize(clientWidth, clientHeight);
    canvas_.Clear(client_->palette().color(QPalette::Button));
    DrawBevel(0, 0, layout::OuterFrameWidth(S), layout::OuterFrameHeight(R), 3, kRaised);
    DrawBevel(layout::kPanelLeft, layout::kPanelTop, layout::PanelWidth(S), layout::kPanelHeight, 2,
              kSunken);
    ShowFace(field::kFaceNormal);
    DrawBevel(layout::kMinesFrameLeft, layout::kCounterFrameTop, layout::kCounterFrameWidth,
              layout::kCounterFrameHeight, 1, kSunken);
    DrawBevel(layout::ClockFrameLeft(S), layout::kCounterFrameTop, layout::kCounterFrameWidth,
              layout::kCounterFrameHeight, 1, kSunken);
    ShowCounter(field::kMinesCounter, params.KolMines);
    ShowCounter(field::kClockCounter, 0);
    DrawBevel(layout::kFieldFrameLeft, layout::kFieldFrameTop, layout::FieldFrameWidth(S),
              layout::FieldFrameHeight(R), 3, kSunken);
    for (int16_t row = 1; row <= R; ++row) {
        for (int16_t column = 1; column <= S; ++column) {
            DrawCell(row, column, field::kTileClosed);
        }
    }
}

void frmGame::CentreWindow() {
    const QScreen* screen = this->screen();
    if (!screen) {
        return;
    }
    const QRect area = screen->geometry();
    // The frame the window manager adds, once known.
    const QSize frame = size() + (frameGeometry().size() - geometry().size());
    const int screenWidth = area.width() * twips::kPerPixel;
    const int screenHeight = area.height() * twips::kPerPixel;
    const int windowWidth = frame.width() * twips::kPerPixel;
    const int windowHeight = frame.height() * twips::kPerPixel;
    const int left = screenWidth / 2 - windowWidth / 2;
    const int top = screenHeight / 2 - windowHeight / 2;
    move(area.x() + twips::ToPixels(left), area.y() + twips::ToPixels(top));
    centreWhenFramed_ = frameGeometry().size() == geometry().size();
}

bool frmGame::event(QEvent* event) {
    const bool handled = QMainWindow::event(event);
    if (centreWhenFramed_ && isVisible() &&
        (event->type() == QEvent::Move || event->type() == QEvent::Resize ||
         event->type() == QEvent::Show || event->type() == QEvent::WindowActivate) &&
        frameGeometry().size() != geometry().size()) {
        CentreWindow();
    }
    return handled;
}

// ---- Drawing ----

void frmGame::LoadSprites() {
    picCells_ = LoadSheet(":/101.xpm");
    picDigits_ = LoadSheet(":/102.xpm");
    picFaces_ = LoadSheet(":/103.xpm");
}

void frmGame::DrawBevel(int32_t x, int32_t y, int32_t width, int32_t height, int16_t rings,
                        int16_t style) {
    const bool sunken = style == kSunken;
    const QColor a = sunken ? kDarkGrey : kWhite;
    const QColor b = sunken ? kWhite : kDarkGrey;
    for (int i = 1; i <= rings; ++i) {
        const int d = twips::kPerPixel * (i - 1);
        canvas_.Line(x + d, y + d, x + d, y + height - d, a);
        canvas_.Line(x + d, y + d, x + width - d, y + d, a);
        canvas_.Line(x + width - d, y + d + 15, x + width - d, y + height - d + 15, b);
        canvas_.Line(x + d + 15, y + height - d, x + width - d + 15, y + height - d, b);
    }
}

void frmGame::ShowCounter(int16_t index, int16_t value) {
    if (value >= 1000) {
        return;
    }
    CounterDisplay& counter = Counters_[index];
    counter.Value = value;
    char text[8];
    std::snprintf(text, sizeof text, "%03d", static_cast<int>(value));
    for (int p = 0; p < 3; ++p) {
        const int row = text[p] == '-' ? kMinusRow : DigitRow(text[p] - '0');
        canvas_.CopyTile(picDigits_, row * layout::kDigitHeight, layout::kDigitHeight,
                         counter.X + layout::kDigitWidth * p, counter.Y);
    }
}

void frmGame::ShowFace(int16_t state) {
    FaceState_ = state;
    canvas_.RectangleOutline(FaceX_, FaceY_, FaceX_ + layout::kFaceSize + 15,
                             FaceY_ + layout::kFaceSize + 15, kDarkGrey);
    canvas_.CopyTile(picFaces_, state * layout::kFaceSize, layout::kFaceSize, FaceX_ + 15,
                     FaceY_ + 15);
}

void frmGame::DrawCell(int16_t row, int16_t column, int16_t tile) {
    canvas_.CopyTile(picCells_, tile * layout::kCell, layout::kCell,
                     FieldLeft_ + layout::kCell * (column - 1),
                     FieldTop_ + layout::kCell * (row - 1));
}

void frmGame::StopClock() {
    services_.clock.SetEnabled(false);
}

void frmGame::NewRecordFlow(int16_t rang, int16_t seconds) {
    dialogs::NewRecordFlow(settings_, rang, seconds, this);
}

// ---- Pointer and clock ----

bool frmGame::InField(float x, float y) const {
    return x >= FieldLeft_ + 15 && x <= FieldLeft_ + FieldWidth_ - 15 && y >= FieldTop_ + 15 &&
           y <= FieldTop_ + FieldHeight_ - 15;
}

bool frmGame::OnFace(float x, float y) const {
    return x >= FaceX_ && x <= FaceX_ + layout::kFaceSize && y >= FaceY_ &&
           y <= FaceY_ + layout::kFaceSize;
}

std::pair<int16_t, int16_t> frmGame::PointToCell(float x, float y) const {
    const float dx = x - static_cast<float>(FieldLeft_);
    const float dy = y - static_cast<float>(FieldTop_);
    // Nearest, ties to even (the default rounding mode), then the ceiling of k / 240.
    const auto kx = static_cast<int32_t>(std::lrintf(dx));
    const auto ky = static_cast<int32_t>(std::lrintf(dy));
    auto cell = [](int32_t k) {
        return static_cast<int16_t>(k / layout::kCell + (k % layout::kCell > 0 ? 1 : 0));
    };
    return {cell(ky), cell(kx)};
}

void frmGame::MouseDown(int16_t button, float x, float y) {
    if (button != kLeftButton) {
        if (field_.GameOver() || !InField(x, y)) {
            return;
        }
        const auto [row, column] = PointToCell(x, y);
        field_.CycleMark(row, column);
        return;
    }
    DownX_ = x;
    DownY_ = y;
    FaceAtDown_ = FaceState_;
    if (OnFace(x, y)) {
        ShowFace(field::kFacePressed);
    } else {
        if (field_.GameOver()) {
            return;
        }
        ShowFace(field::kFaceSurprised);
    }
    if (field_.GameOver() || !InField(x, y)) {
        return;
    }
    const auto [row, column] = PointToCell(x, y);
    if (field_.Cover()(row, column) == field::kClosed) {
        DrawCell(row, column, field::kTileOpenedEmpty);
        PressedRow_ = row;
        PressedCol_ = column;
    } else {
        PressedRow_ = 0;
        PressedCol_ = 0;
    }
}

void frmGame::MouseMove(int16_t buttons, float x, float y) {
    if (buttons != kLeftButton) {
        return;
    }
    if (OnFace(DownX_, DownY_)) {
        ShowFace(OnFace(x, y) ? field::kFacePressed : FaceAtDown_);
    }
    if (field_.GameOver()) {
        return;
    }
    ReleasePressedLook();
    if (!InField(x, y)) {
        return;
    }
    const auto [row, column] = PointToCell(x, y);
    if (field_.Cover()(row, column) != field::kClosed) {
        return;
    }
    DrawCell(row, column, field::kTileOpenedEmpty);
    PressedRow_ = row;
    PressedCol_ = column;
}

void frmGame::MouseUp(int16_t button, float x, float y) {
    if (button != kLeftButton) {
        return;
    }
    ReleasePressedLook();
    PressedRow_ = 0;
    PressedCol_ = 0;
    if (OnFace(DownX_, DownY_) && OnFace(x, y)) {
        NewGame();
    } else {
        ShowFace(FaceAtDown_);
    }
    if (field_.GameOver() || !InField(x, y)) {
        return;
    }
    if (!services_.clock.Enabled()) {
        services_.clock.SetEnabled(true);
        Timer1_Timer();
    }
    const auto [row, column] = PointToCell(x, y);
    if (field_.Cover()(row, column) != field::kClosed) {
        return;
    }
    field_.OpenCell(row, column);
}

// The remembered cell loses its pressed look, unless a mark has been drawn over it since
// or it belongs to a bigger field than this game's.
void frmGame::ReleasePressedLook() {
    if (PressedRow_ > 0 && PressedRow_ <= field_.SizeY() && PressedCol_ <= field_.SizeX() &&
        field_.Cover()(PressedRow_, PressedCol_) == field::kClosed) {
        DrawCell(PressedRow_, PressedCol_, field::kTileClosed);
    }
}

void frmGame::Timer1_Timer() {
    ShowCounter(field::kClockCounter, static_cast<int16_t>(Counters_[1].Value + 1));
}

}  // namespace game
