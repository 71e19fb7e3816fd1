// SPDX-License-Identifier: GPL-3.0-or-later
// The client area at device pixel ratios 1 and 2 must show the same picture, each pixel
// at ratio 2 an exact 2 × 2 block. The same play runs in two child processes of this
// binary, one per ratio (QT_SCALE_FACTOR is read once per process); each grabs what the
// backing store holds after every step, so partial repaints are seen as the player sees
// them, and the parent compares the grabs block by block.
//
// The gestures go through the window system layer at logical positions, so a hit test
// that worked in device pixels would land on another cell at ratio 2.
#include <gtest/gtest.h>

#include <QApplication>
#include <QBackingStore>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPaintEvent>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTextStream>
#include <QWindow>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "desktop/twips.h"
#include "game/baked_pictures.h"
#include "game/layout.h"
#include "tests/support/game_window.h"
#include "tests/support/sprite_probe.h"

namespace {

using testing_window::GameWindow;

// What a step must leave on the client, checked on the ratio-1 grab against the sheets.
struct Look {
    enum Kind { kCell, kFace, kCounter, kCursor } kind;
    int a = 0;      // row, or counter index
    int b = 0;      // column
    int shown = 0;  // tile, face or counter value
};

Look Cell(int row, int column, int tile) {
    return {Look::kCell, row, column, tile};
}
Look Face(int face) {
    return {Look::kFace, 0, 0, face};
}
Look Counter(int index, int value) {
    return {Look::kCounter, index, 0, value};
}
// The keyboard's cursor framing the cell, over a tile the frame leaves showing inside it.
Look Cursor(int row, int column, int tile) {
    return {Look::kCursor, row, column, tile};
}

// A play on the client: steps in order on one window, a grab after each.
struct Scene {
    GameWindow& game;
    QWindow* window() const { return game.window->windowHandle(); }
    // A client pixel in the window's coordinates, where the window system layer wants it.
    QPoint At(QPoint client) const { return game.client->mapTo(game.window.get(), client); }
    void Press(Qt::MouseButton button, QPoint client) {
        QTest::mousePress(window(), button, {}, At(client));
    }
    void Release(Qt::MouseButton button, QPoint client) {
        QTest::mouseRelease(window(), button, {}, At(client));
    }
    void Move(QPoint client) { QTest::mouseMove(window(), At(client)); }
    // A key to the window, which hands it to the field that has the focus.
    void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(window(), key, modifiers);
    }
};

struct Step {
    const char* name;
    std::function<void(Scene&)> act;
    std::vector<Look> looks;
    // The client rectangle the step must repaint, when it is a partial update.
    std::optional<QRect> repainted = std::nullopt;
    // The client's size after the step, in logical pixels: 8 x 8 cells unless it changes.
    QSize clientSize = QSize(152, 195);
};

QPoint CellPixel(int row, int column) {
    return GameWindow::CellCentre(row, column);
}

// A wall of mines in column 3 keeps the flood from the right half away from the left.
const char* const kField = R"(
    ..*....*
    ..*....*
    ..*.....
    ..*.....
    ..*.....
    ..*.....
    ..*.....
    ..*.....
)";

const QPoint kPanel(30, 45);  // on the top panel: neither the field nor the face

const std::vector<Step>& Steps() {
    static const std::vector<Step> steps = {
        {"new_game", [](Scene&) {}, {Cell(1, 1, 0), Cell(8, 8, 0), Face(4), Counter(0, 10)}},
        {"press_cell",
         [](Scene& s) { s.Press(Qt::LeftButton, CellPixel(4, 5)); },
         {Cell(4, 5, 15), Face(3)}},
        {"drag_to_next_cell",
         [](Scene& s) { s.Move(CellPixel(5, 6)); },
         {Cell(4, 5, 0), Cell(5, 6, 15), Face(3)}},
        {"release_opens_region",
         [](Scene& s) { s.Release(Qt::LeftButton, CellPixel(5, 6)); },
         {Cell(5, 6, 15), Cell(5, 4, 12), Cell(1, 7, 13), Cell(1, 8, 0), Cell(5, 2, 0), Face(4),
          Counter(1, 1)}},
        {"flag",
         [](Scene& s) {
             s.Press(Qt::RightButton, CellPixel(1, 1));
             s.Release(Qt::RightButton, CellPixel(1, 1));
         },
         {Cell(1, 1, 1), Counter(0, 9)}},
        // The top-left pixel of cell (3, 2) lies a whole number of cells from the field's
        // corner on both axes, and such a point belongs to the cell above and to the left.
        {"flag_on_cell_edge",
         [](Scene& s) {
             s.Press(Qt::RightButton, CellPixel(3, 2) - QPoint(8, 8));
             s.Release(Qt::RightButton, CellPixel(3, 2) - QPoint(8, 8));
         },
         {Cell(2, 1, 1), Cell(3, 2, 0), Counter(0, 8)}},
        {"press_face", [](Scene& s) { s.Press(Qt::LeftButton, s.game.FaceCentre()); }, {Face(0)}},
        {"drag_off_face_onto_cell",
         [](Scene& s) { s.Move(CellPixel(6, 1)); },
         {Face(4), Cell(6, 1, 15)}},
        {"drag_out_of_field",
         [](Scene& s) {
             s.Move(kPanel);
             s.Release(Qt::LeftButton, kPanel);
         },
         {Face(4), Cell(6, 1, 0)}},
        // The cursor on a closed cell, an opened one, a flag and a count; it leaves the
        // cells it was on as they were.
        {"cursor_on_a_closed_cell",
         [](Scene& s) {
             s.Key(Qt::Key_Down);
             s.Key(Qt::Key_Down);
         },
         {Cursor(3, 1, 0), Cell(1, 1, 1), Cell(2, 1, 1)},
         QRect(CellPixel(1, 1) - QPoint(8, 8), QSize(16, 48))},
        {"cursor_on_an_opened_cell",
         [](Scene& s) {
             for (int i = 0; i < 5; ++i) {
                 s.Key(Qt::Key_Right);
             }
         },
         {Cursor(3, 6, 15), Cell(3, 1, 0)}},
        {"cursor_on_a_flag",
         [](Scene& s) {
             s.Key(Qt::Key_Up);
             s.Key(Qt::Key_Home);
         },
         {Cursor(2, 1, 1), Cell(3, 6, 15)}},
        {"cursor_on_a_count",
         [](Scene& s) {
             s.Key(Qt::Key_Right);
             s.Key(Qt::Key_Right);
             s.Key(Qt::Key_Right);
             s.Key(Qt::Key_Down);
             s.Key(Qt::Key_Down);
             s.Key(Qt::Key_Down);
         },
         {Cursor(5, 4, 12), Cell(2, 1, 1)}},
        // The pointer back over the field: the cursor goes, and the picture is the mouse's.
        {"pointer_hides_the_cursor",
         [](Scene& s) { s.Move(CellPixel(7, 7)); },
         {Cell(5, 4, 12)},
         QRect(CellPixel(5, 4) - QPoint(8, 8), QSize(16, 16))},
        {"single_cell",
         [](Scene& s) { s.game.window->Picture().DrawCell(8, 8, field::Tile::MineHit); },
         {Cell(8, 8, 3), Cell(8, 7, 15)},
         QRect(CellPixel(8, 8) - QPoint(8, 8), QSize(16, 16))},
        {"cursor_on_a_mine",
         [](Scene& s) { s.Key(Qt::Key_End, Qt::ControlModifier); },
         {Cursor(8, 8, 3)}},
        // A larger field: the image and its copy for the screen are made anew.
        {"new_rank",
         [](Scene& s) { s.game.window->ApplyRank(1); },
         {Cell(1, 1, 0), Cell(16, 16, 0), Face(4), Counter(0, 40), Counter(1, 0)},
         std::nullopt,
         QSize(280, 323)},
        // Wider than high: a copy made with its width and height swapped shows here.
        {"wider_rank",
         [](Scene& s) { s.game.window->ApplyRank(2); },
         {Cell(1, 1, 0), Cell(16, 30, 0), Face(4), Counter(0, 99), Counter(1, 0)},
         std::nullopt,
         QSize(504, 323)},
    };
    return steps;
}

// Child side --------------------------------------------------------------------------

// Collects the client's paint rectangles, in logical pixels.
class PaintWatch : public QObject {
public:
    QRect painted;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            painted |= static_cast<QPaintEvent*>(event)->rect();
        }
        return false;
    }
};

// What the window's backing store holds for the client, in device pixels: the screen's
// copy on this platform, built up by the partial repaints.
QImage GrabClient(const GameWindow& game) {
    QPaintDevice* device = game.window->backingStore()->paintDevice();
    if (device == nullptr || device->devType() != QInternal::Image) {
        return {};
    }
    const QImage& store = *static_cast<QImage*>(device);
    const int ratio = qRound(store.devicePixelRatio());  // whole, as the test sets it
    const QRect logical(game.client->mapTo(game.window.get(), QPoint(0, 0)), game.client->size());
    const QRect pixels(logical.topLeft() * ratio, logical.size() * ratio);
    return store.copy(pixels).convertToFormat(QImage::Format_RGB32);
}

int GrabFrames(const QString& dir) {
    GameWindow game;
    game.Load(fixture::Rows(kField));
    PaintWatch watch;
    game.client->installEventFilter(&watch);
    Scene scene{game};
    for (const Step& step : Steps()) {
        QCoreApplication::processEvents();
        watch.painted = QRect();
        step.act(scene);
        // Repaints are posted; let them reach the backing store.
        for (int i = 0; i < 3; ++i) {
            QCoreApplication::processEvents();
            QTest::qWait(10);
        }
        const QString base = dir + u'/' + QLatin1String(step.name);
        if (!GrabClient(game).save(base + QStringLiteral(".png"))) {
            qCritical("cannot grab or save the frame %s", step.name);
            return 1;
        }
        QFile info(base + QStringLiteral(".txt"));
        if (!info.open(QIODevice::WriteOnly)) {
            qCritical("cannot write %s", qPrintable(info.fileName()));
            return 1;
        }
        const QRect p = watch.painted;
        QTextStream(&info) << p.x() << ' ' << p.y() << ' ' << p.width() << ' ' << p.height();
    }
    return 0;
}

// Parent side --------------------------------------------------------------------------

class ScaleTest : public testing::Test {
protected:
    static void SetUpTestSuite() {
        frames_ = new QTemporaryDir;
        ASSERT_TRUE(frames_->isValid());
        for (int ratio : {1, 2}) {
            const QString dir = frames_->filePath(QString::number(ratio));
            ASSERT_TRUE(QDir().mkpath(dir));
            QProcess child;
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
            env.insert(QStringLiteral("QT_SCALE_FACTOR"), QString::number(ratio));
            child.setProcessEnvironment(env);
            child.setProcessChannelMode(QProcess::ForwardedChannels);
            child.start(QCoreApplication::applicationFilePath(),
                        {QStringLiteral("--grab-frames"), dir});
            ASSERT_TRUE(child.waitForFinished(60000)) << "ratio " << ratio;
            ASSERT_EQ(child.exitStatus(), QProcess::NormalExit) << "ratio " << ratio;
            ASSERT_EQ(child.exitCode(), 0) << "ratio " << ratio;
        }
    }
    static void TearDownTestSuite() {
        delete frames_;
        frames_ = nullptr;
    }

    static QImage Frame(int ratio, const char* name) {
        return QImage(frames_->filePath(QStringLiteral("%1/%2.png").arg(ratio).arg(name)))
            .convertToFormat(QImage::Format_RGB32);
    }
    static QRect Repainted(int ratio, const char* name) {
        QFile file(frames_->filePath(QStringLiteral("%1/%2.txt").arg(ratio).arg(name)));
        if (!file.open(QIODevice::ReadOnly)) {
            return {};
        }
        int x = 0, y = 0, w = 0, h = 0;
        QTextStream(&file) >> x >> y >> w >> h;
        return {x, y, w, h};
    }

    static QTemporaryDir* frames_;
};

QTemporaryDir* ScaleTest::frames_ = nullptr;

// Whether the ratio-1 grab shows the look, judged against the program's sheets.
testing::AssertionResult Shows(const QImage& grab, const Look& look) {
    static const QImage cells = game::Sheet(101);
    static const QImage digits = game::Sheet(102);
    static const QImage faces = game::Sheet(103);
    const QImage image = grab.convertToFormat(QImage::Format_RGB32);
    // The face and the clock stand by the field's width, which the grab's width gives.
    int columns = 8;
    while (columns < 30 && twips::ToPixels(layout::OuterFrameWidth(columns)) + 1 < image.width()) {
        ++columns;
    }
    switch (look.kind) {
        case Look::kCell:
            if (sprite_probe::CellShows(image, cells, look.a, look.b, look.shown)) {
                return testing::AssertionSuccess();
            }
            return testing::AssertionFailure()
                   << "cell (" << look.a << "," << look.b << ") is not tile " << look.shown;
        case Look::kCursor: {
            // Black, white and black rings from the cell's edge in, the tile inside them.
            const QPoint corner = CellPixel(look.a, look.b) - QPoint(8, 8);
            const QRgb rings[3] = {qRgb(0, 0, 0), qRgb(255, 255, 255), qRgb(0, 0, 0)};
            for (int k = 0; k < 3; ++k) {
                for (int i = k; i < 16 - k; ++i) {
                    for (const QPoint p :
                         {QPoint(i, k), QPoint(i, 15 - k), QPoint(k, i), QPoint(15 - k, i)}) {
                        if (image.pixel(corner + p) != rings[k]) {
                            return testing::AssertionFailure()
                                   << "the cursor's ring " << k << " is not whole at (" << p.x()
                                   << ", " << p.y() << ") of cell (" << look.a << "," << look.b
                                   << ")";
                        }
                    }
                }
            }
            const QImage tile = cells.copy(0, 16 * look.shown, 16, 16);
            for (int y = 3; y < 13; ++y) {
                for (int x = 3; x < 13; ++x) {
                    if (image.pixel(corner + QPoint(x, y)) != tile.pixel(x, y)) {
                        return testing::AssertionFailure()
                               << "inside the cursor, cell (" << look.a << "," << look.b
                               << ") is not tile " << look.shown;
                    }
                }
            }
            return testing::AssertionSuccess();
        }
        case Look::kFace: {
            const QPoint at(twips::ToPixels(layout::FaceX(columns) + 15),
                            twips::ToPixels(layout::kFaceY + 15));
            if (sprite_probe::FaceShown(image, faces, at) == look.shown) {
                return testing::AssertionSuccess();
            }
            return testing::AssertionFailure() << "the face is not face " << look.shown;
        }
        case Look::kCounter: {
            const int left = look.a == 0 ? layout::kMinesCounterLeft : layout::ClockLeft(columns);
            const QPoint at(twips::ToPixels(left), twips::ToPixels(layout::kCounterTop));
            if (sprite_probe::CounterShows(image, digits, at, look.shown)) {
                return testing::AssertionSuccess();
            }
            return testing::AssertionFailure()
                   << "counter " << look.a << " does not show " << look.shown;
        }
    }
    return testing::AssertionFailure();
}

TEST_F(ScaleTest, RatioTwoShowsEveryPixelAsAnExactBlock) {
    for (const Step& step : Steps()) {
        SCOPED_TRACE(step.name);
        const QImage one = Frame(1, step.name);
        const QImage two = Frame(2, step.name);
        ASSERT_EQ(one.size(), step.clientSize);
        ASSERT_EQ(two.size(), one.size() * 2);

        int wrong = 0;
        QPoint first(-1, -1);
        for (int y = 0; y < one.height(); ++y) {
            for (int x = 0; x < one.width(); ++x) {
                const QRgb want = one.pixel(x, y);
                const bool same =
                    two.pixel(2 * x, 2 * y) == want && two.pixel(2 * x + 1, 2 * y) == want &&
                    two.pixel(2 * x, 2 * y + 1) == want && two.pixel(2 * x + 1, 2 * y + 1) == want;
                if (!same && wrong++ == 0) {
                    first = {x, y};
                }
            }
        }
        EXPECT_EQ(wrong, 0) << "logical pixels whose block differs; the first at (" << first.x()
                            << ", " << first.y() << ")";

        for (const Look& look : step.looks) {
            EXPECT_TRUE(Shows(one, look));
        }
        if (step.repainted) {
            EXPECT_EQ(Repainted(1, step.name), *step.repainted);
            EXPECT_EQ(Repainted(2, step.name), *step.repainted);
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::string(argv[1]) == "--grab-frames") {
        QApplication app(argc, argv);
        return GrabFrames(QString::fromLocal8Bit(argv[2]));
    }
    testing::InitGoogleTest(&argc, argv);
    QCoreApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
