// SPDX-License-Identifier: GPL-3.0-or-later
// The About box: the title, a note on the program, the credits, and four contact links
// that light up under the pointer and open their address when clicked.
#pragma once

#include <QDialog>

#include <array>
#include <cstdint>

class QLabel;
class QPushButton;

namespace dialogs {

class WebBrowser;

class dlgAbout : public QDialog {
    Q_OBJECT

public:
    explicit dlgAbout(QWidget* owner = nullptr);

    // Lights link n (1 Label2, 2 Label3, 3 Label4, 4 Label5).
    void Ris(std::int16_t n);
    // Shows all four links plain; leaves Highlighted as it is.
    void Stir();

protected:
    void mouseMoveEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // 1 to 4 for a link label, 0 for anything else.
    std::int16_t LinkNumber(const QObject* object) const;
    void LinkMouseMove(std::int16_t n);
    void LinkClick(std::int16_t n);

    QLabel* Label1_;
    QLabel* Label2_;
    QLabel* Label3_;
    QLabel* Label4_;
    QLabel* Label5_;
    QLabel* Label6_;
    QLabel* Label7_;
    QLabel* Label8_;
    QLabel* Label9_;
    QLabel* Label10_;
    QLabel* Label11_;
    WebBrowser* WebBrowser1_;
    QPushButton* Command1_;
    std::array<QLabel*, 4> links_;

    bool Highlighted_ = false;
    // The link under the last left press, so that a click is a press and a release on it.
    std::int16_t pressedLink_ = 0;
};

// Shows the About box modally over owner and returns once it is closed.
void ShowAbout(QWidget* owner);

}  // namespace dialogs
