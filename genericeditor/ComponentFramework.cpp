/*
 * Keeps the process-wide component count, and hands out and gives back the application server.
 */
#include "ComponentFramework.h"

#include <CAppServer.h>
#include <NS_Utilities.h>

__attribute__((visibility("default"))) int32_t g_cComponents = 0;

void lowerComponentCount()
{
    InterlockedExchangeAdd(&g_cComponents, -1);
}

CAppServer* InitializeFramework()
{
    return CAppServer::Instance();
}

void TerminateFramework(CAppServer* server)
{
    if (server)
        server->release();
}
