#pragma once

#include <QString>

class CSynthMemory;

// The memory the instrument holds when the host runs it: a new editor's image with the
// instrument's own user voices and multi, so that a receive changes what the editor's windows
// show and a transmit changes the instrument. The shipped data's defaults stay the editor's.
namespace OwnMemory {

// Names every voice of every user bank (editable voice-memory category) after its bank and
// position, with a category to match, and gives the multi a name, voices, volumes, pans and
// effect types of its own. False when the image refused one of the multi's settings (those
// before it stay set).
bool apply(CSynthMemory& memory);

// The multi's name as `apply` leaves it.
QString multiName();

} // namespace OwnMemory
