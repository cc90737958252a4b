#pragma once

#include <QString>

// Removes white space from the end of `text`.
void StringTrimRight(QString& text);

// The folder of the plug-in module; every definition-file path is built from it.
QString GetModulePath();

// The bundle identifier under which the module is located.
extern const char* const kModuleBundleId;
