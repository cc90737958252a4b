/*
 * Stubs for the Finder-information calls: both check their pointers, keep nothing and report
 * success.
 */
#include "Carbon.h"

OSErr FSpGetFInfo(const FSSpec* spec, FInfo* info)
{
    if (!spec || !info)
        return paramErr;
    *info = FInfo();
    return noErr;
}

OSErr FSpSetFInfo(const FSSpec* spec, const FInfo* info)
{
    if (!spec || !info)
        return paramErr;
    return noErr;
}
