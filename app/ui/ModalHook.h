#pragma once
// Modal windows are shown through RunModal(). Tests set a hook that answers
// the next modal window (reads it, clicks its buttons) instead of a person;
// the program itself never sets one.
#include <QDialog>
#include <functional>

using ModalAnswer = std::function<void(QDialog& dialog)>;

// Shows the dialog modally (or hands it to the hook) and returns its result.
int RunModal(QDialog& dialog);
void SetModalHook(ModalAnswer hook);
