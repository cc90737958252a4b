#pragma once

#include <cstdint>

class IMemAPI;
class ObserverRegistry;

// The byte and word types of the widgets' report slots (they are named so in signature texts).
using Q_UINT8 = uint8_t;
using Q_UINT32 = uint32_t;

// Whatever the memory-API object tells about a parameter change: the common base of the widget
// binding and of the plain notifiers. The observer registry calls process() on the worker thread
// (alerts) or on the GUI thread (a refresh of every observer); an observer told off the GUI thread
// only posts the work to its own thread and takes no memory-API lock there, because whoever
// unregisters it waits for a delivery under way.
//
// A derived class must call detachObserver() first in its own destructor: by the time this base
// destructor runs, the derived process() is gone while a delivery might still be calling it.
class TMemProxyBasic {
public:
    TMemProxyBasic() = default;
    virtual ~TMemProxyBasic();

    TMemProxyBasic(const TMemProxyBasic&) = delete;
    TMemProxyBasic& operator=(const TMemProxyBasic&) = delete;

    // operation 0 shows the stored value (1 default, 2 paste, 3 copy, 4 alternative default);
    // extra 1 marks a change report.
    virtual void process(const uint8_t* data, int operation, uint32_t extra) = 0;

    // Ends this proxy's registration with the memory-API object that holds it, waiting for a
    // delivery to it under way on another thread. Nothing once it is not registered.
    void detachObserver();
    bool isObserving() const { return m_observedBy != nullptr; }
    // The memory-API object this proxy is registered with, or null.
    IMemAPI* observedBy() const { return m_observedBy; }
    uint32_t observerKey() const { return m_observerKey; }

    // The observer key (element << 22) | (parameter << 11) | channel. A negative field, an element
    // above 10 bits or a parameter or channel above 11 bits would run into its neighbours (channel
    // -1 sets every bit): such an address has no key and false is answered.
    static bool makeObserverKey(int element, int parameter, int channel, uint32_t* key);

private:
    friend class ObserverRegistry;
    // Set and cleared by the registry under its lock.
    IMemAPI* m_observedBy = nullptr;
    uint32_t m_observerKey = 0;
};
