/*
 * Orders menu entries for sorting; each key is compared only when all the earlier ones are equal.
 */
#include "SInfoPairSorter.h"

#include <IGenericEditorPluginInterface.h>

namespace {

QString menuPathOf(const TGP_Information* information)
{
    return information->menuPath ? *information->menuPath : QString();
}

} // namespace

bool SInfoPairSorter::operator()(const TInfoPair* left, const TInfoPair* right) const
{
    // A null pair, null information or a pair compared with itself never counts as less.
    if (!left || !right || left == right || !left->information || !right->information)
        return false;
    const TGP_Information& a = *left->information;
    const TGP_Information& b = *right->information;
    if (a.menuPosition != b.menuPosition)
        return a.menuPosition < b.menuPosition;
    if (a.entryPosition != b.entryPosition)
        return a.entryPosition < b.entryPosition;
    // For example, equal menu positions with entry positions 2 and 5 put the 2 first; a null menu
    // path compares as empty text.
    return QString::compare(menuPathOf(&a), menuPathOf(&b)) < 0;
}
