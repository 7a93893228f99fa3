#pragma once
// The look the borderless message windows share: a painted background
// picture and a frame, centred over the main window.
#include <QDialog>
#include <QPushButton>
#include <functional>

class MessageWindow : public QDialog {
    Q_OBJECT
public:
    explicit MessageWindow(QWidget* parent);

protected:
    // A confirmation's two white-lettered buttons on the picture: the first
    // runs `confirm` inside the standard error box, the second closes.
    void SetUpConfirmation(QPushButton* yes, QPushButton* no, std::function<void()> confirm);
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
};
