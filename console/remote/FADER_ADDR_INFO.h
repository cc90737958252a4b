#pragma once

#include <QByteArray>

// The parameters one strip fader drives: its part in the first bank and in the second.
struct FADER_ADDR_INFO {
    QByteArray first;
    QByteArray second;
};
