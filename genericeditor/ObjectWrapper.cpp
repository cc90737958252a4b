/*
 * Keeps each wrapper on the application's thread and, from there, runs the component's release
 * callback or deletes it and hands the framework back.
 */
#include "ObjectWrapper.h"

#include "CompIMPInitialise.h"
#include "ComponentFramework.h"

#include <QCoreApplication>
#include <QThread>

void moveToGuiThread(QObject* object)
{
    // Without an application object the object stays on its current thread.
    if (QCoreApplication* application = QCoreApplication::instance()) {
        if (object->thread() != application->thread())
            object->moveToThread(application->thread());
    }
}

ObjectWrapper::ObjectWrapper(CompIMPInitialise* component)
    : m_pComponent(component)
{
    moveToGuiThread(this);
}

void ObjectWrapper::doReleaseSelf()
{
    CompIMPInitialise::releaseCallback(this);
}

void ObjectWrapper::doDiposeSelfAndFramework()
{
    CompIMPInitialise* component = m_pComponent;
    // Cleared first, so a second call finds null and only schedules the wrapper's deletion.
    m_pComponent = nullptr;
    deleteLater();
    if (!component)
        return;
    // The server is read before deleteSelf, since the component is gone after it.
    CAppServer* server = component->appServer();
    component->deleteSelf();
    qAddPostRoutine(lowerComponentCount);
    TerminateFramework(server);
}
