#pragma once
// The result window: a white message and "&OK".
#include <memory>

#include "MessageWindow.h"

namespace Ui {
class Tout_message_form;
}

class Tout_message_form : public MessageWindow {
    Q_OBJECT
public:
    explicit Tout_message_form(QWidget* parent);
    ~Tout_message_form() override;
    void SetText(const QString& text);
    QString Text() const;
    Ui::Tout_message_form& Form() { return *ui; }

private:
    std::unique_ptr<Ui::Tout_message_form> ui;
};
