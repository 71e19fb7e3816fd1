// SPDX-License-Identifier: GPL-3.0-or-later
// The About box: the title, a note on the program, the credits, and four contact links
// (LinkLabel) that light up under the pointer or the focus and open their address when
// followed. One link at most is lit: the box's own surface puts them all out.
#pragma once

#include <QDialog>

#include <array>
#include <cstdint>

class QLabel;
class QPushButton;

namespace dialogs {

class LinkLabel;
class WebBrowser;

class dlgAbout : public QDialog {
    Q_OBJECT

public:
    explicit dlgAbout(QWidget* owner = nullptr);
    ~dlgAbout() override;

    // Lights link n (1 Label2, 2 Label3, 3 Label4, 4 Label5).
    void Ris(std::int16_t n);
    // Shows all four links plain; leaves Highlighted as it is.
    void Stir();

protected:
    void mouseMoveEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void LinkMouseMove(std::int16_t n);
    void LinkClick(std::int16_t n);

    QLabel* Label1_;   // the title
    QLabel* Label11_;  // the place and year
    // Label9 and Label10 (the note and the credits), Label8, Label6 and Label7 (the words
    // joining the links).
    std::array<QLabel*, 5> texts_;
    // Label2 to Label5, link n at index n - 1.
    std::array<LinkLabel*, 4> links_;
    WebBrowser* WebBrowser1_;
    QPushButton* Command1_;

    bool Highlighted_ = false;
};

// Shows the About box modally over owner and returns once it is closed.
void ShowAbout(QWidget* owner);

}  // namespace dialogs
