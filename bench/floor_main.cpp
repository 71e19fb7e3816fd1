// SPDX-License-Identifier: GPL-3.0-or-later
// The floor for the start-up and memory benchmarks: what any Qt program with the game's
// window must pay. A bare main window with the same menu bar, and a client of the same
// size that shows a back buffer, and nothing else: no sprites, no field, no settings.
#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QImage>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPaintEvent>
#include <QPainter>
#include <QPalette>
#include <QWidget>

namespace {

class BufferedClient final : public QWidget {
public:
    BufferedClient(int width, int height, QWidget* parent) : QWidget(parent) {
        setAttribute(Qt::WA_OpaquePaintEvent);
        setFixedSize(width, height);
        buffer_ = QImage(width, height, QImage::Format_RGB32);
        buffer_.fill(palette().color(QPalette::Button));
    }

protected:
    void paintEvent(QPaintEvent* event) override {
        QPainter painter(this);
        const QRect r = event->rect();
        painter.drawImage(r, buffer_, r);
    }

private:
    QImage buffer_;
};

// The game's menu bar: the same menus, items, check marks and shortcut.
void BuildMenu(QMainWindow& window) {
    QMenu* game = window.menuBar()->addMenu(QStringLiteral("&Игра"));
    QAction* newGame = game->addAction(QStringLiteral("Новая &игра"));
    newGame->setShortcut(QKeySequence(Qt::Key_F2));
    game->addSeparator();
    auto* group = new QActionGroup(&window);
    group->setExclusionPolicy(QActionGroup::ExclusionPolicy::None);
    for (const QString& caption : {QStringLiteral("Н&овичок"), QStringLiteral("&Любитель"),
                                   QStringLiteral("С&пециалист"), QStringLiteral("&Другой...")}) {
        QAction* item = game->addAction(caption);
        item->setCheckable(true);
        group->addAction(item);
    }
    group->actions().first()->setChecked(true);
    game->addSeparator();
    game->addAction(QStringLiteral("По&бедители..."));
    game->addSeparator();
    QAction* exit = game->addAction(QStringLiteral("В&ыход"));
    QObject::connect(exit, &QAction::triggered, &window, &QWidget::close);
    window.menuBar()->addAction(QStringLiteral("О..."));
}

}  // namespace

int main(int argc, char** argv) {
    QGuiApplication::setHighDpiScaleFactorRoundingPolicy(
        Qt::HighDpiScaleFactorRoundingPolicy::Round);
    QApplication app(argc, argv);
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Миневка"));
    BuildMenu(window);
    // The game's client at its first rank, 8 × 8: 16 pixels a cell, 24 across and 67
    // down for the frames and the top panel.
    constexpr int width = 16 * 8 + 24;
    constexpr int height = 16 * 8 + 67;
    window.setCentralWidget(new BufferedClient(width, height, &window));
    // Fixed to the client and the menu bar, as the game's window is.
    window.setFixedSize(width, height + window.menuBar()->sizeHint().height());
    window.show();
    return app.exec();
}
