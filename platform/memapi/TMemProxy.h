#pragma once

#include "TMemProxyBasic.h"

#include <IMemAPI.h>

#include <QString>

#include <cstdint>

class QWidget;

// The binding that every parameter-bound object carries: the memory-API object binds it to one
// parameter (MAPI_assignServerChannel) by its address text, and it observes that parameter. The
// memory-API object reads and writes these members directly while binding; the widgets raise the
// silence counter around work that sets their value without the user.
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
    // Runs once binding has selected the address for `channel`; it ends in connectMemAPI(), whose
    // own test keeps a proxy whose address did not resolve inert.
    virtual void applyConnection(int channel);
    // The stored value and the range of the bound parameter; `ok` false (and nothing read) while
    // the proxy may not talk to the memory API.
    virtual void getInformation(double& value, double& minimum, double& maximum, bool& ok);
    virtual bool disableAutoHide() const { return m_disableAutoHide; }
    virtual QString namedAddress() const { return m_namedAddress; }
    virtual void setNamedAddress(const QString& address) { m_namedAddress = address; }
    virtual bool isUndoEnable() const { return m_undoEnable; }
    virtual void setUndoEnable(bool enable) { m_undoEnable = enable; }
    virtual int numDefaultKind() const { return m_numDefaultKind; }
    virtual void setNumDefaultKind(int kind) { m_numDefaultKind = kind; }
    virtual bool disabledUI() const { return m_disabledUI; }
    virtual void setDisabledUI(bool disabled) { m_disabledUI = disabled; }

    // True when the proxy may talk to the memory API now: bound, connected, and the object is not
    // closing down.
    bool memAPIReady() const;
    // Lets the library decide how the bound widget is shown after a report. The editor windows
    // decide visibility themselves, so the widget is left as it is.
    void setWidgetShowState(QWidget* widget);

    IMemAPI* m_pMemAPI = nullptr;
    int32_t m_connected = 0;
    int32_t m_filterInstalled = 0;
    IMemAPI::TCompleteAddress m_completeAddress;
    // Raised while the memory-API object's tree walk works on this proxy.
    uint8_t m_nesting = 0;
    // While non-zero the widget does not write its value back (TMemSilentHelper).
    uint8_t m_silent = 0;

protected:
    // Only stored: the window that owns the widget decides whether it hides.
    bool m_disableAutoHide = false;

private:
    QString m_namedAddress;
    bool m_undoEnable = false;
    int m_numDefaultKind = 1;
    bool m_disabledUI = false;
};
