/*
 * A named assign rule and its (position, kind) pairs.
 */
#pragma once

#include "ASSIGN_RULE_INFO.h"

#include <QList>
#include <QString>

struct ASSIGN_RULE_DATA {
    QString name;
    QList<ASSIGN_RULE_INFO> info;
};
