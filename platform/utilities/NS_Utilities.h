#pragma once

#include <QString>

#include <cstdint>

// Stand-in for the maker's utility library: only the calls the system makes of it.
namespace NS_Utilities {

// True exactly on the GUI thread (the application's thread); false while there is no application.
// Callers that get false post their work to the GUI thread.
bool mainThreadRunning();

// Blocks the calling thread for about `ms` milliseconds (nothing for 0 or less).
void milisecondDelay(int32_t ms);

// Length in code units of a 0-terminated UTF-16 text; 0 for null.
int wideStrLen(const uint16_t* text);

// Location of the module named by the bundle identifier: a path inside the module folder whose
// directory part is that folder. Empty when the module is not loaded and no override is set.
QString moduleLocation(QString* bundleId);

// Points every module at `folder` instead of where it was loaded from (empty clears the override).
// The override wins over the environment variable VORN_MODULE_DIR.
void setModuleFolderOverride(const QString& folder);
// The folder set by setModuleFolderOverride; empty when none is set.
QString moduleFolderOverride();

// `path` itself when it exists; otherwise the path whose missing components were matched
// case-insensitively against the folder listings, or `path` unchanged when nothing matches.
QString resolveCaseInsensitive(const QString& path);

} // namespace NS_Utilities

// A 0-terminated UTF-16 copy of `text` allocated with malloc, which the taker frees with free();
// null when no memory could be had.
uint16_t* CreateOLEString(const QString& text);

// Adds `delta` to `*target` atomically and answers the value before the addition.
int32_t InterlockedExchangeAdd(int32_t* target, int32_t delta);
