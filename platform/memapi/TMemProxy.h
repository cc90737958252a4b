#pragma once

#include "TMemProxyBasic.h"

#include <IMemAPI.h>

#include <QString>

#include <cstdint>

// The binding that every parameter-bound object carries: the memory-API object binds it to one
// parameter (MAPI_assignServerChannel) by its address text, and it observes that parameter. The
// memory-API object reads and writes these members directly while binding.
class TMemProxy : public TMemProxyBasic, public IMemAPI::TSingleAddress {
public:
    TMemProxy() = default;
    // Unregisters and frees the parsed address.
    ~TMemProxy() override;

    // Registers this proxy as the observer of its selected address (the memory-API object calls
    // applyConnection once the address is filled).
    virtual void connectMemAPI();
    // Ends the observation and clears the connected flag.
    virtual void disconnectMemAPI();
    // Runs once binding has selected the address for `channel`. Only a connected proxy is
    // registered: an address that did not resolve leaves the proxy inert.
    virtual void applyConnection(int channel);
    virtual QString namedAddress() const { return m_namedAddress; }
    virtual void setNamedAddress(const QString& address) { m_namedAddress = address; }

    // True when the proxy may talk to the memory API now: bound, connected, and the object is not
    // closing down.
    bool memAPIReady() const;

    IMemAPI* m_pMemAPI = nullptr;
    int32_t m_connected = 0;
    int32_t m_filterInstalled = 0;
    IMemAPI::TCompleteAddress m_completeAddress;
    // Raised while the memory-API object's tree walk works on this proxy.
    uint8_t m_nesting = 0;

private:
    QString m_namedAddress;
};
