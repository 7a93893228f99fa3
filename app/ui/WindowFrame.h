#pragma once
// The frame every dialog of the address book gets: its own title and a
// close button only (closing is "&Abbrechen"), at the size of its contents,
// so a window manager offers neither minimising nor maximising.
class QDialog;

void DialogFrame(QDialog* dialog);
