// The main window: layout, drawing, pointer input, the clock and the menu. The rules of
// play live in field::Minefield; this window is what they draw through.
#pragma once

#include <QImage>
#include <QMainWindow>
#include <array>
#include <functional>
#include <utility>

#include "field/field_view.h"
#include "field/minefield.h"
#include "field/random_source.h"
#include "game/canvas.h"
#include "game/client_area.h"
#include "game/game_clock.h"
#include "game/modRegistry.h"
#include "settings/modSettings.h"

class QAction;
class QActionGroup;

namespace game {

struct CounterDisplay {
    int32_t X = 0;  // twips, left edge of the first digit
    int32_t Y = 0;  // twips, top edge of the digits
    int16_t Value = 0;
};

inline constexpr int16_t kRaised = 0;
inline constexpr int16_t kSunken = 1;

class frmGame final : public QMainWindow, public field::FieldView, public PointerHandler {
public:
    // What the window needs from outside: the store, the random source, the time of day
    // for reseeding it, and the clock.
    struct Services {
        modSettings::SettingsStore& store;
        field::RandomSource& random;
        std::function<float()> secondsSinceMidnight;
        GameClock& clock;
    };

    // Builds the window and runs its load event; the caller shows it.
    frmGame(modSettings::Settings& settings, Services services);
    ~frmGame() override;

    void ApplyRank(int16_t index);
    void NewGame();

    // Drawing on the persistent image, all in twips.
    void LoadSprites();
    void DrawBevel(int32_t x, int32_t y, int32_t width, int32_t height, int16_t rings,
                   int16_t style);
    void ShowCounter(int16_t index, int16_t value) override;
    int16_t CounterValue(int16_t index) const override { return Counters_[index].Value; }
    void ShowFace(int16_t state) override;
    void DrawCell(int16_t row, int16_t column, int16_t tile) override;
    void StopClock() override;
    void NewRecordFlow(int16_t rang, int16_t seconds) override;

    // Pointer events: button codes and client positions in twips.
    void MouseDown(int16_t button, float x, float y) override;
    void MouseMove(int16_t buttons, float x, float y) override;
    void MouseUp(int16_t button, float x, float y) override;
    void Timer1_Timer();

    bool InField(float x, float y) const;
    bool OnFace(float x, float y) const;
    std::pair<int16_t, int16_t> PointToCell(float x, float y) const;

    // State, for the tests and the benchmarks.
    const field::Minefield& Field() const { return field_; }
    field::Minefield& Field() { return field_; }
    const CounterDisplay& Counter(int index) const { return Counters_[index]; }
    int16_t FaceState() const { return FaceState_; }
    int32_t FaceX() const { return FaceX_; }
    int16_t PressedRow() const { return PressedRow_; }
    int16_t PressedCol() const { return PressedCol_; }
    const QImage& BackBuffer() const { return canvas_.Image(); }
    const QImage& CellSheet() const { return picCells_; }
    const QImage& DigitSheet() const { return picDigits_; }
    const QImage& FaceSheet() const { return picFaces_; }
    QWidget* Client() const { return client_; }
    QAction* RankItem(int index) const { return mnuGameRang_[index]; }
    QAction* NewGameItem() const { return mnuGameNew_; }
    QAction* WinnersItem() const { return mnuGameWinners_; }
    QAction* ExitItem() const { return mnuGameExit_; }
    QAction* AboutItem() const { return mnuAbout_; }
    std::string MenuBarValue() const;

protected:
    void closeEvent(QCloseEvent* event) override;
    bool event(QEvent* event) override;

private:
    void Load();
    void Unload();
    void BuildMenu();
    void CentreWindow();
    void ReleasePressedLook();

    modSettings::Settings& settings_;
    Services services_;
    modRegistry::Registry registry_;
    field::Minefield field_;
    Canvas canvas_;
    ClientArea* client_ = nullptr;

    QImage picCells_;
    QImage picDigits_;
    QImage picFaces_;

    std::array<CounterDisplay, 2> Counters_;
    int32_t FaceX_ = 0;
    int32_t FaceY_ = 0;
    int16_t FaceState_ = 0;
    int32_t FieldLeft_ = 0;
    int32_t FieldTop_ = 0;
    int32_t FieldWidth_ = 0;
    int32_t FieldHeight_ = 0;

    // Press tracking of the left button.
    float DownX_ = 0;
    float DownY_ = 0;
    int16_t FaceAtDown_ = 0;
    int16_t PressedRow_ = 0;
    int16_t PressedCol_ = 0;

    QAction* mnuGameNew_ = nullptr;
    std::array<QAction*, 4> mnuGameRang_{};
    QAction* mnuGameWinners_ = nullptr;
    QAction* mnuGameExit_ = nullptr;
    QAction* mnuAbout_ = nullptr;

    bool unloaded_ = false;
    // The frame's size is known only once the window manager has framed the window;
    // until then the window is centred without it, and again once it is known.
    bool centreWhenFramed_ = false;
};

}  // namespace game
