/*
 * Switches a page control between plain tabs and flat-button selectors, and styles a window's flat
 * buttons so they show hover, press and focus.
 */
#include "ViewStyle.h"

#include <QTabBar>
#include <QTabWidget>
#include <QWidget>

void PagesAsTabs(QTabWidget* pages) {
    // Clears the sheet PagesAsFlatButtons set, so switching back and forth leaves no trace.
    pages->tabBar()->setStyleSheet(QString());
    pages->setDocumentMode(false);
}

void FlatButtonsShowHover(QWidget* window) {
    // The sheet replaces any the window had and reaches every flat button inside it. The
    // transparent border keeps the size the same when it turns visible on hover.
    window->setStyleSheet(QStringLiteral(
        "QPushButton[flat=\"true\"] { border: 1px solid transparent; border-radius: 3px; padding: 4px 14px;"
        " min-width: 60px; }"
        "QPushButton[flat=\"true\"]:hover { border-color: palette(mid); background: palette(light); }"
        "QPushButton[flat=\"true\"]:pressed { background: palette(midlight); }"
        "QPushButton[flat=\"true\"]:focus { border-color: palette(highlight); }"));
}

void PagesAsFlatButtons(QTabWidget* pages) {
    pages->setDocumentMode(true);
    pages->tabBar()->setStyleSheet(QStringLiteral(
        "QTabBar::tab { border: 1px solid transparent; padding: 4px 12px; margin-right: 4px; }"
        "QTabBar::tab:selected { border: 1px solid palette(mid); background: palette(button); }"
        "QTabBar::tab:hover { border: 1px solid palette(mid); }"));
}
