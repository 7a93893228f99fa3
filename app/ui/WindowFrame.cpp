#include "WindowFrame.h"

#include <QDialog>
#include <QLayout>

void DialogFrame(QDialog* dialog) {
    dialog->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    // A fixed size tells the window manager that there is nothing to
    // maximise, and a window never reopens larger than its contents.
    if (QLayout* layout = dialog->layout()) layout->setSizeConstraint(QLayout::SetFixedSize);
}
