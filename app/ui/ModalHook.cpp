#include "ModalHook.h"

namespace {
ModalAnswer& Hook() {
    static ModalAnswer hook;
    return hook;
}
}  // namespace

void SetModalHook(ModalAnswer hook) { Hook() = std::move(hook); }

int RunModal(QDialog& dialog) {
    if (!Hook()) return dialog.exec();
    // A test answers for the person; the dialog behaves as if shown.
    dialog.setResult(QDialog::Rejected);
    dialog.show();
    ModalAnswer answer = Hook();
    answer(dialog);
    const int result = dialog.result();
    dialog.hide();
    return result;
}
