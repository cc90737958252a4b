/*
 * Frees an add-on: the descriptor releases the add-on's reference before it unloads the library.
 */
#include "TAddOnDescriptor.h"

#include <IGenericEditorPluginInterface.h>

TAddOnDescriptor::TAddOnDescriptor(std::unique_ptr<QLibrary> library, IGenericEditorPluginInterface* addOn,
                                   const QDir& folder)
    : library(std::move(library))
    , addOn(addOn)
    , folder(folder)
{
}

TAddOnDescriptor::~TAddOnDescriptor()
{
    if (addOn)
        addOn->Release();
    addOn = nullptr;
    unloadLibrary(library);
}

void unloadLibrary(std::unique_ptr<QLibrary>& library)
{
    // Unloads only a loaded library; reset then deletes the QLibrary object either way, and a null
    // pointer is left as it is.
    if (library && library->isLoaded())
        library->unload();
    library.reset();
}
