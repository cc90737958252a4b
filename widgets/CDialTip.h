#pragma once

#include <QLabel>

// The small yellow value tip a dial shows below itself while the pointer is over it.
class CDialTip : public QLabel {
    Q_OBJECT
public:
    explicit CDialTip(QWidget* parent);
};
