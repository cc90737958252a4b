#pragma once

#include <QObject>

// Every object below root whose class inherits className (every object for a null name), in the
// order an editor's controls were made: each child before its own children, children in the order
// they joined their parent, so a reparented child comes after its new siblings. Root itself is not
// listed.
QObjectList queryList(const QObject* root, const char* className);
