#include "TMemProxy.h"

TMemProxy::~TMemProxy()
{
    detachObserver();
    delete[] m_completeAddress.entries;
}

bool TMemProxy::memAPIReady() const
{
    return m_pMemAPI && m_connected && m_pMemAPI->MAPI_closingDown(false) != 0;
}

void TMemProxy::connectMemAPI()
{
    if (!memAPIReady())
        return;
    uint32_t key = 0;
    if (!makeObserverKey(element, parameter, channel, &key))
        return;
    m_pMemAPI->MAPI_registerObserver(this, key, nullptr);
}

void TMemProxy::disconnectMemAPI()
{
    detachObserver();
    m_connected = 0;
}

void TMemProxy::applyConnection(int)
{
    if (m_connected && m_pMemAPI)
        connectMemAPI();
}
