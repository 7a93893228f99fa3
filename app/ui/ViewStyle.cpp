#include "ui/ViewStyle.h"

#include <QTabBar>
#include <QTabWidget>

void PagesAsTabs(QTabWidget* pages) {
    pages->tabBar()->setStyleSheet(QString());
    pages->setDocumentMode(false);
}

void PagesAsFlatButtons(QTabWidget* pages) {
    pages->setDocumentMode(true);
    pages->tabBar()->setStyleSheet(QStringLiteral(
        "QTabBar::tab { border: 1px solid transparent; padding: 4px 12px; margin-right: 4px; }"
        "QTabBar::tab:selected { border: 1px solid palette(mid); background: palette(button); }"
        "QTabBar::tab:hover { border: 1px solid palette(mid); }"));
}
