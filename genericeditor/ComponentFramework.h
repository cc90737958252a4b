#pragma once

#include <cstdint>

class CAppServer;

// The process-wide count of component objects (the component and its property pages): raised by
// their initialisation, lowered only when the application object is destroyed.
extern int32_t g_cComponents;

// Lowers g_cComponents by one; registered with qAddPostRoutine by each final teardown.
void lowerComponentCount();

// The Qt-side application server, held from a component's or page's initialisation to its final
// teardown.
CAppServer* InitializeFramework();
// Gives the server back (null is ignored).
void TerminateFramework(CAppServer* server);
