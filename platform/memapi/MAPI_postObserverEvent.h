#pragma once

#include <cstdint>

class IMemAPI;
class TMemProxyBasic;

// Hands a report that arrived off the GUI thread back to the GUI thread: later, there, the proxy
// is asked to show the memory again (process(null, 0, 0)). Answers 0, or 0x80000008 for a null
// proxy or when there is no application to run it. A proxy destroyed before its turn is skipped.
int32_t MAPI_postObserverEvent(IMemAPI* api, TMemProxyBasic* proxy);

// Forgets the re-deliveries still waiting for `proxy` (its destructor calls this).
void MAPI_dropObserverEvents(TMemProxyBasic* proxy);
