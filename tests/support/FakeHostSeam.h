#pragma once

#include "FakeHost.h"

#include <CompIMPInitialise.h>

// Gives a component the host's IUnknown and output as its connection keeps them (one reference
// each, given back when the component goes), so its port proxies find a host before a test
// connects it.
class FakeHostSeam {
public:
    static void giveHost(CompIMPInitialise& component, FakeHost& host)
    {
        host.unknown()->AddRef();
        host.output()->AddRef();
        if (component.m_pHost)
            component.m_pHost->Release();
        if (component.m_pAsyncOutput)
            component.m_pAsyncOutput->Release();
        component.m_pHost = host.unknown();
        component.m_pAsyncOutput = host.output();
    }
};
