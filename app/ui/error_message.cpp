/*
 * The error dialog: its generated form shows the text, and OK accepts.
 */
#include "error_message.h"

#include "ui_error_message.h"

Terror_message_form::Terror_message_form(QWidget* parent)
    : MessageWindow(parent), ui(std::make_unique<Ui::Terror_message_form>()) {
    ui->setupUi(this);
    // Set again after setupUi, so the frameless dialog flags are the last ones applied.
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    connect(ui->okButton, &QPushButton::clicked, this, &QDialog::accept);
}

Terror_message_form::~Terror_message_form() = default;
void Terror_message_form::SetText(const QString& text) { ui->fehler->setText(text); }
QString Terror_message_form::Text() const { return ui->fehler->text(); }
