#pragma once

#include <QByteArray>

// One category line of the category file.
struct PARAM_SELECT_CATEGORY_DATA {
    QByteArray longName;  // up to 49 characters
    QByteArray shortName; // up to 29 characters
    int minimum = 0;
    int maximum = 0;
    int stringTable = 0;
};
