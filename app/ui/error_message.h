#pragma once
// The error window: a yellow message and "&OK".
#include <memory>

#include "MessageWindow.h"

namespace Ui {
class Terror_message_form;
}

class Terror_message_form : public MessageWindow {
    Q_OBJECT
public:
    explicit Terror_message_form(QWidget* parent);
    ~Terror_message_form() override;
    void SetText(const QString& text);
    QString Text() const;
    Ui::Terror_message_form& Form() { return *ui; }

private:
    std::unique_ptr<Ui::Terror_message_form> ui;
};
