/*
 * Carries a parameter binding's state. Once the memory-API object is ready, it registers the
 * binding as the observer of the key for its element, parameter and channel.
 */
#include "TMemProxy.h"

TMemProxy::~TMemProxy()
{
    detachObserver();
    delete[] m_completeAddress.entries;
}

bool TMemProxy::memAPIReady() const
{
    // MAPI_closingDown(false) answers 0 while closing, so a non-zero answer means the object is
    // still up.
    return m_pMemAPI && m_connected && m_pMemAPI->MAPI_closingDown(false) != 0;
}

void TMemProxy::setWidgetShowState(QWidget*) {}

void TMemProxy::connectMemAPI()
{
    if (!memAPIReady())
        return;
    uint32_t key = 0;
    // A negative or over-wide field gives no key, and the proxy stays unregistered.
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
    connectMemAPI();
}

void TMemProxy::getInformation(double& value, double& minimum, double& maximum, bool& ok)
{
    ok = memAPIReady();
    if (!ok)
        return;
    value = m_pMemAPI->MAPI_getIndParam(element, parameter, channel, false, nullptr);
    minimum = m_pMemAPI->MAPI_getIndParamMin(element, parameter, channel, nullptr);
    maximum = m_pMemAPI->MAPI_getIndParamMax(element, parameter, channel, nullptr);
}
