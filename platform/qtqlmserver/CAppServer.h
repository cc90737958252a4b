#pragma once

#include <cstdint>

class QObject;

// The Qt-side application server of the plug-in framework: one per process while anybody holds
// it, and the object that runs marshalled calls (TMarshallEvent) on the GUI thread.
class CAppServer {
public:
    // Lives on the thread that loaded this library (the GUI thread) for the life of the process.
    static QObject* s_marshallDispatcher;

    // The server with one more reference; made by the first caller. Any thread.
    static CAppServer* Instance();
    // Gives one reference back; the last one ends the server, and the next Instance() makes a new
    // one.
    void release();
    // How many references are held on the current server; 0 when there is none.
    static int32_t referenceCount();

    // Shows the wait cursor (the reporter's busy) for the action that follows: it goes when the
    // GUI thread's event loop next gets control back. Any thread.
    static void PrepareForBusyAction();

    CAppServer(const CAppServer&) = delete;
    CAppServer& operator=(const CAppServer&) = delete;

private:
    CAppServer() = default;
    ~CAppServer() = default;

    int32_t m_references = 0;
};
