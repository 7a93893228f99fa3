#pragma once
// The two looks of a page control: tabs, or page selectors drawn as flat
// buttons (the view style "Flach").
class QTabWidget;

void PagesAsTabs(QTabWidget* pages);
void PagesAsFlatButtons(QTabWidget* pages);

// Flat buttons of a window with a fixed look: borderless until the pointer
// or the focus is on them, so that they still read as buttons.
class QWidget;
void FlatButtonsShowHover(QWidget* window);
