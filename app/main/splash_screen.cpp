/*
 * Frameless splash window, centred on the primary screen, that paints a blue diagonal gradient and
 * reports its own hiding through OnHide.
 */
#include "splash_screen.h"

#include <QGuiApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QScreen>

#include "ui_splash_screen.h"

Tsplash_screen_form::Tsplash_screen_form() : QWidget(nullptr), ui(std::make_unique<Ui::Tsplash_screen_form>()) {
    ui->setupUi(this);
    setWindowFlags(Qt::SplashScreen | Qt::FramelessWindowHint);
    // Sizing to the layout first makes rect() the final size, so the centring below is exact;
    // without a primary screen the window stays where Qt puts it.
    adjustSize();
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

Tsplash_screen_form::~Tsplash_screen_form() = default;

void Tsplash_screen_form::paintEvent(QPaintEvent*) {
    QPainter p(this);
    QLinearGradient g(0, 0, width(), height());
    g.setColorAt(0, QColor(0x1d, 0x3f, 0x73));
    g.setColorAt(1, QColor(0x4d, 0x7f, 0xc4));
    p.fillRect(rect(), g);
}

void Tsplash_screen_form::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    if (OnHide) OnHide();
}
