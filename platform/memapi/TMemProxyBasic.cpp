/*
 * Ends a proxy's registration when it is destroyed, and packs an element, parameter and channel
 * into one 32-bit observer key.
 */
#include "TMemProxyBasic.h"

#include "MAPI_postObserverEvent.h"

#include <IMemAPI.h>

TMemProxyBasic::~TMemProxyBasic()
{
    detachObserver();
    MAPI_dropObserverEvents(this);
}

void TMemProxyBasic::detachObserver()
{
    if (IMemAPI* api = m_observedBy)
        api->MAPI_unregisterObserver(this, m_observerKey);
}

bool TMemProxyBasic::makeObserverKey(int element, int parameter, int channel, uint32_t* key)
{
    constexpr int kElementMax = (1 << 10) - 1;
    constexpr int kFieldMax = (1 << 11) - 1;
    if (element < 0 || element > kElementMax || parameter < 0 || parameter > kFieldMax || channel < 0
        || channel > kFieldMax)
        return false;
    // A null key only checks the range; element 1, parameter 2, channel 3 give 0x400000 | 0x1000 |
    // 3 = 0x401003.
    if (key)
        *key = (uint32_t(element) << 22) | (uint32_t(parameter) << 11) | uint32_t(channel);
    return true;
}
