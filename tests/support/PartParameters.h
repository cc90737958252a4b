#pragma once

#include <QByteArray>
#include <QList>

#include <cstdint>

class IMemAPI;
class RecordingPortProxy;
class TMemProxy;

// Part parameters written as a user change would write them (through a notifier bound by the
// address text), and what reached the port, for the editor-window tests on the shipped core.
namespace PartParameters {

// The notifier's result; 0x80000008 when the address does not bind.
int32_t set(IMemAPI& api, const char* address, int part, int value);
// Bank select MSB, LSB, then the program number; false at the first write that fails.
bool selectVoice(IMemAPI& api, int part, int msb, int lsb, int program);
// Whether a bound control's value `shown` is what the memory holds for it. A selected voice's own
// part values reach the controls from the memory's worker thread, after the voice's name.
bool showsStoredValue(TMemProxy& proxy, int shown);
// The three address bytes and the value of each parameter message sent, in order.
QList<QByteArray> sentAddresses(const RecordingPortProxy& port);

} // namespace PartParameters
