#include "ObjectWrapper.h"

#include "CompIMPInitialise.h"
#include "ComponentFramework.h"

#include <QCoreApplication>
#include <QThread>

ObjectWrapper::ObjectWrapper(CompIMPInitialise* component)
    : m_pComponent(component)
{
    // Made on a host thread it would keep that thread, whose loop never serves deleteLater().
    if (QCoreApplication* application = QCoreApplication::instance()) {
        if (thread() != application->thread())
            moveToThread(application->thread());
    }
}

void ObjectWrapper::doReleaseSelf()
{
    CompIMPInitialise::releaseCallback(this);
}

void ObjectWrapper::doDiposeSelfAndFramework()
{
    CompIMPInitialise* component = m_pComponent;
    m_pComponent = nullptr;
    deleteLater();
    if (!component)
        return;
    CAppServer* server = component->appServer();
    component->deleteSelf();
    qAddPostRoutine(lowerComponentCount);
    TerminateFramework(server);
}
