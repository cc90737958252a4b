/*
 * Forwards a refresh to the proxy as operation 0 without data.
 */
#include "TObserverProxy.h"

#include "TMemProxyBasic.h"

void TObserverProxy::refresh(bool alerted)
{
    m_proxy->process(nullptr, 0, alerted ? 1u : 0u);
}
