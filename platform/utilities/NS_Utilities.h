#pragma once

#include <QString>

// Stand-in for the maker's utility library: only the calls the system makes of it.
namespace NS_Utilities {

// Location of the module named by the bundle identifier: a path inside the module folder whose
// directory part is that folder. Empty when the module is not loaded and no override is set.
QString moduleLocation(QString* bundleId);

// Points every module at `folder` instead of where it was loaded from (empty clears the override).
// The override wins over the environment variable VORN_MODULE_DIR.
void setModuleFolderOverride(const QString& folder);

// `path` itself when it exists; otherwise the path whose missing components were matched
// case-insensitively against the folder listings, or `path` unchanged when nothing matches.
QString resolveCaseInsensitive(const QString& path);

} // namespace NS_Utilities
