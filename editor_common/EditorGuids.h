#pragma once

#include <Z_GUID.h>

// The class identifiers of the editors and add-ons that the editor add-ons open or answer for.
namespace EditorGuids {

extern const Z_GUID commonDetail;
extern const Z_GUID partDetail;
extern const Z_GUID dialogsAddOn;
extern const Z_GUID partMixer;

} // namespace EditorGuids
