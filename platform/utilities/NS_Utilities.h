#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>

class QDir;
class QWidget;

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
// Points only the module with this bundle identifier at `folder` (empty clears it). It wins over
// the override for every module and the environment variable, so a test can move the core to its
// own data and still keep another module where it wants it. Another identifier whose last part
// names the same library finds the same folder.
void setModuleFolderOverride(const QString& bundleId, const QString& folder);

// Replaces `list` with the paths of the files in `dir` (and, when `recursive`, in every folder
// below it), sorted. Linked folders are not entered, so a link loop cannot hold the listing.
void enumDirectory(QDir& dir, QStringList& list, bool recursive);

// `widget` when the system's resources allow another window, else null; a refused widget is
// deleted. `caption` and `tell` are kept for callers' sake; the answer does not depend on them.
QWidget* checkForSystemLimit(QWidget* widget, const char* caption, bool tell);
// Test switch: while set, checkForSystemLimit refuses every widget.
void setSystemLimitReached(bool reached);

// Closes the open pop-up widgets (menus, pop-up lists): non-zero when all of them closed and the
// caller may go on closing windows, 0 when one refused.
int cancelPopupWidgets();

// Opens the help document `file` titled `title`. A bare name is looked for (without regard to
// case) in the folder of the module whose bundle identifier `applicationId` names; a path is
// taken as it is. False when the document does not exist or the viewer refused it; when no viewer
// could be started for a document that exists, a box over `parent` tells the user where it is.
bool ShowHelpDocumentation(const QString& title, QWidget* parent, const QString& file, QString* applicationId);
// What shows a help document: the desktop's viewer unless a test installs another (null restores
// it). Answers the viewer installed before.
using HelpViewer = bool (*)(const QString& title, const QString& path);
HelpViewer setHelpViewer(HelpViewer viewer);

// `path` itself when it exists; otherwise the path whose missing components were matched
// case-insensitively against the folder listings, or `path` unchanged when nothing matches.
QString resolveCaseInsensitive(const QString& path);

} // namespace NS_Utilities

// A 0-terminated UTF-16 copy of `text` allocated with malloc, which the taker frees with free();
// null when no memory could be had.
uint16_t* CreateOLEString(const QString& text);

// Adds `delta` to `*target` atomically and answers the value before the addition.
int32_t InterlockedExchangeAdd(int32_t* target, int32_t delta);
