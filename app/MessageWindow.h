#pragma once
// The look the borderless message windows share: a painted background
// picture and a frame, centred over the main window.
#include <QDialog>

class MessageWindow : public QDialog {
    Q_OBJECT
public:
    explicit MessageWindow(QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
};
