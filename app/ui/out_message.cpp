#include "out_message.h"

#include "ui_out_message.h"

Tout_message_form::Tout_message_form(QWidget* parent)
    : MessageWindow(parent), ui(std::make_unique<Ui::Tout_message_form>()) {
    ui->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    connect(ui->okButton, &QPushButton::clicked, this, &QDialog::accept);
}

Tout_message_form::~Tout_message_form() = default;
void Tout_message_form::SetText(const QString& text) { ui->message1->setText(text); }
QString Tout_message_form::Text() const { return ui->message1->text(); }
