#pragma once
// The two looks of a page control: tabs, or page selectors drawn as flat
// buttons (the view style "Flach").
class QTabWidget;

void PagesAsTabs(QTabWidget* pages);
void PagesAsFlatButtons(QTabWidget* pages);
