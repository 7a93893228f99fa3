#pragma once
// The splash window shown while the windows are created. Hiding it runs the
// start-password check.
#include <QWidget>
#include <functional>
#include <memory>

namespace Ui {
class Tsplash_screen_form;
}

class Tsplash_screen_form : public QWidget {
    Q_OBJECT
public:
    Tsplash_screen_form();
    ~Tsplash_screen_form() override;
    std::function<void()> OnHide;

protected:
    void paintEvent(QPaintEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    std::unique_ptr<Ui::Tsplash_screen_form> ui;
};
