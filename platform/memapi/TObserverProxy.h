#pragma once

#include <cstdint>

class TMemProxyBasic;

// One entry of the memory-API object's observer dictionary: the proxy and the key it observes.
class TObserverProxy {
public:
    TObserverProxy(TMemProxyBasic* proxy, uint32_t key)
        : m_proxy(proxy)
        , m_key(key)
    {
    }
    virtual ~TObserverProxy() = default;

    // Tells the proxy its parameter may have changed: `alerted` for a change report from the
    // worker task, false when every observer is asked to show the memory again.
    virtual void refresh(bool alerted);

    TMemProxyBasic* proxy() const { return m_proxy; }
    uint32_t key() const { return m_key; }

private:
    TMemProxyBasic* m_proxy;
    uint32_t m_key;
};
