#include "TCacheServer.h"

TCacheServer::~TCacheServer() = default;

TCachedData* TCacheServer::insert(const QString&, TCachedData* data)
{
    return data;
}
