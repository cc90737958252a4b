#include <IEditorExtensions.h>

// The key functions of the editor extensions: their type information lives in this library alone,
// so a dynamic cast finds the same type in the component, the add-ons and the widgets.

IPersistPrivateData::~IPersistPrivateData() = default;
IEditorExtensionsBase::~IEditorExtensionsBase() = default;
IEditorExtensions::~IEditorExtensions() = default;
