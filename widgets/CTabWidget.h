#pragma once

#include <QTabWidget>

class QTabBar;

// A tab widget that lets its users reach its tab bar.
class CTabWidget : public QTabWidget {
    Q_OBJECT
public:
    CTabWidget(QWidget* parent, const char* name, Qt::WindowFlags flags = {});

    QTabBar* getTabBar() const;
};
