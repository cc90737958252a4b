#pragma once

#include <QObject>

class CompIMPInitialise;

// Moves `object` to the GUI thread: made on a host thread it would keep that thread, whose loop
// never serves its deleteLater() or its queued slots.
void moveToGuiThread(QObject* object);

// Carries the component through the GUI thread's event loop for its final release: the release
// callback and the zero-delay deletion run with it. It lives on the GUI thread whatever thread made
// it, so its deleteLater() and slots are served by the loop that runs the teardown.
class ObjectWrapper : public QObject {
    Q_OBJECT
public:
    explicit ObjectWrapper(CompIMPInitialise* component);

    CompIMPInitialise* component() const { return m_pComponent; }

public slots:
    // Runs the component's release callback with this wrapper.
    void doReleaseSelf();
    // Deletes the component, then this wrapper, lowers the component count once the application
    // ends and gives the framework back.
    void doDiposeSelfAndFramework();

private:
    CompIMPInitialise* m_pComponent;
};

// Carries a counted sub-object of the component to the GUI thread for a call that has to run
// there: it holds one reference, so the component outlives the posted call, and gives it back
// when it is deleted (on the GUI thread, where a final release belongs). Like ObjectWrapper it
// lives on the GUI thread whatever thread made it.
template <class Object>
class TObjWrapper : public QObject {
public:
    explicit TObjWrapper(Object* object)
        : m_pObject(object)
    {
        if (m_pObject)
            m_pObject->AddRef();
        moveToGuiThread(this);
    }
    ~TObjWrapper() override
    {
        if (m_pObject)
            m_pObject->Release();
    }

    TObjWrapper(const TObjWrapper&) = delete;
    TObjWrapper& operator=(const TObjWrapper&) = delete;

    Object* object() const { return m_pObject; }

private:
    Object* m_pObject;
};
