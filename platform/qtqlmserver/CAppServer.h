#pragma once

class QObject;

// The Qt-side application server of the plug-in framework. So far: the object that runs
// marshalled calls (TMarshallEvent) on the GUI thread.
class CAppServer {
public:
    // Lives on the thread that loaded this library (the GUI thread) for the life of the process.
    static QObject* s_marshallDispatcher;
};
