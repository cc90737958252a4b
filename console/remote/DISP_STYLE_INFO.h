#pragma once

#include <QByteArray>
#include <QString>

#include <vector>

// One row of a display style: a value (as decimal text) and the text shown for it.
struct DISP_STYLE {
    QByteArray value;
    QByteArray text;
};

// A display style of the surface: texts shown instead of values.
struct DISP_STYLE_INFO {
    QString name;
    int paramSize = 0;
    std::vector<DISP_STYLE> rows;
};
