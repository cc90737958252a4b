#pragma once

#include <IUnknown.h>

#include <CoreFoundation.h>

#include <cstdint>

// Subscribing a sink at one of the host's connection points and undoing it. A host without a
// connection-point container, or without a point for the identifier, answers false, and the
// caller carries on without what the point would tell.

// Advises `sink` on the host's point for `interfaceId`, storing the cookie. Without
// `holdReference` the sink is released once after a successful advise, so the point holds no
// counted reference of it.
bool ConnectionAdvise(IUnknown* host, CFUUIDBytes interfaceId, IUnknown* sink, bool holdReference,
                      uint32_t* cookie);
// Unadvises the cookie on the same point; `holdReference` as given to the advise.
bool ConnectionUnadvise(IUnknown* host, CFUUIDBytes interfaceId, IUnknown* sink, bool holdReference,
                        uint32_t cookie);
