#include "CTabWidget.h"

#include <QTabBar>

CTabWidget::CTabWidget(QWidget* parent, const char* name, Qt::WindowFlags flags)
    : QTabWidget(parent)
{
    setObjectName(QString::fromLatin1(name));
    // QTabWidget takes no flags of its own; setting empty flags on a child would hide it.
    if (flags != Qt::WindowFlags())
        setWindowFlags(flags);
}

QTabBar* CTabWidget::getTabBar() const
{
    return tabBar();
}
