/*
 * Erasing comes before clearing, so the cleared-flag callback runs after the document is gone.
 */
#include "TDocuSaveLoad.h"

namespace NS_Utilities {

int32_t TDocuSaveLoad::DSL_discardCurrentDocument(QWidget*, int)
{
    DSL_eraseCurrentDocument();
    DSL_setDocumentDirty(false);
    return 0;
}

} // namespace NS_Utilities
