#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>

// Removes white space from the end of `text`.
void StringTrimRight(QString& text);

// The address of repeat `repeat` of a parameter whose repeats lie `stride` apart: the big-endian
// sum address + repeat x stride over the address's own bytes. A shorter stride counts from the
// last byte; a carry out of the first byte is dropped.
QByteArray AddRepeatStride(const QByteArray& address, const QByteArray& stride, uint32_t repeat);

// The folder of the plug-in module; every definition-file path is built from it.
QString GetModulePath();

// The bundle identifier under which the module is located.
extern const char* const kModuleBundleId;
