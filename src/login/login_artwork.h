#pragma once

#include <QPixmap>
#include <QRect>
#include <QWidget>

namespace lb {

// The login window's picture, drawn by the program: 772 x 532 with the places of the
// name and password fields and the login button.
struct LoginArtwork {
    static constexpr QSize kSize{772, 532};
    static constexpr QRect kNameField{400, 228, 220, 30};
    static constexpr QRect kPasswordField{400, 286, 220, 30};
    static constexpr QRect kLoginButton{400, 346, 220, 42};
    static QPixmap background();
};

// Image3: a small turning arc shown while the catalogue server is being reached.
class WaitingAnimation : public QWidget {
public:
    explicit WaitingAnimation(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *) override;
    void timerEvent(QTimerEvent *) override;

private:
    int angle_ = 0;
    int timer_ = 0;
};

} // namespace lb
