#pragma once

#include <QObject>

class CompIMPInitialise;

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
