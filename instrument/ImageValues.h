#pragma once

#include <QByteArray>

#include <cstdint>

class CPrmCtrl;
class CSynthMemory;

// Values a memory image can be told by: the instrument sets them on its own image, and tests
// set them on the editor's images, so that a transfer that moves the wrong bytes shows.
namespace ImageValues {

// Every voice of voice-map category `category` gets bytes of its own, kept below 0x80 so that
// they travel in a dump unchanged; `salt` tells two markings apart.
void markVoices(CSynthMemory& memory, int16_t category, int salt);

// A few multi settings away from their defaults: common, effects and several parts. False when
// the image refused one of them (the ones before it stay changed).
bool changeMulti(CSynthMemory& memory);

// The bytes of stored voice (category, voice) of a map; empty when it has no such voice.
QByteArray voiceOf(CPrmCtrl* map, int16_t category, int16_t voice);

// The multi map's whole image, as its one stored multi (the edit image is copied there first).
QByteArray multiImage(CSynthMemory& memory);

} // namespace ImageValues
