/*
 * Gives the borderless message dialogs their painted gradient and frame, centres them over their
 * owner when shown, and wires the yes and no buttons of a confirmation.
 */
#include "MessageWindow.h"

#include <QLinearGradient>
#include <QPainter>

#include "ui/ErrorGuard.h"

MessageWindow::MessageWindow(QWidget* parent) : QDialog(parent) {
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
}

void MessageWindow::SetUpConfirmation(QPushButton* yes, QPushButton* no, std::function<void()> confirm) {
    for (QPushButton* b : {yes, no}) b->setStyleSheet(QStringLiteral("QPushButton { color: white; padding: 4px 14px; }"));
    // The yes button only runs confirm through Guarded; closing the dialog is left to confirm,
    // while the no button rejects.
    connect(yes, &QPushButton::clicked, this, [this, confirm] { Guarded(this, confirm); });
    connect(no, &QPushButton::clicked, this, &QDialog::reject);
}

void MessageWindow::paintEvent(QPaintEvent*) {
    QPainter p(this);
    QLinearGradient g(0, 0, 0, height());
    g.setColorAt(0, QColor(0x1d, 0x3f, 0x73));
    g.setColorAt(1, QColor(0x0b, 0x1c, 0x38));
    p.fillRect(rect(), g);
    p.setPen(QColor(0x6d, 0x9f, 0xe4));
    // Adjusting by -1 keeps the frame's right and bottom lines inside the widget.
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}

void MessageWindow::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Centred on the owner's geometry each time the dialog is shown.
    if (QWidget* owner = parentWidget()) move(owner->geometry().center() - rect().center());
}
