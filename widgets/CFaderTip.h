#pragma once

#include <QLabel>

// The small yellow value tip a fader shows below itself while the pointer is over it.
class CFaderTip : public QLabel {
    Q_OBJECT
public:
    explicit CFaderTip(QWidget* parent);
};
