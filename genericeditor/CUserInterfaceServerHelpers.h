#pragma once

// What the user-interface server's sources share about threads, frames and the event loop.

#include <IGenericEditorPluginInterface.h>
#include <IMemAPI.h>
#include <MemAPILock.h>

#include <QCoreApplication>
#include <QMdiSubWindow>
#include <QThread>
#include <QWidget>

namespace UIServerHelpers {

inline bool onGuiThread()
{
    const QCoreApplication* application = QCoreApplication::instance();
    return application && QThread::currentThread() == application->thread();
}

// The workspace's frame around an editor, or null when the editor is not in one.
inline QMdiSubWindow* frameOf(const QWidget* editor)
{
    auto* frame = editor ? qobject_cast<QMdiSubWindow*>(editor->parentWidget()) : nullptr;
    return frame && frame->widget() == editor ? frame : nullptr;
}

inline void processPendingEvents()
{
    if (QCoreApplication::instance())
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

// A description read from an add-on, handed back to it once.
class Description {
public:
    Description(IGenericEditorPluginInterface* addOn, int index, bool raw)
        : m_pAddOn(addOn)
        , m_pInformation(raw ? addOn->GP_rawInformation(index, nullptr) : addOn->GP_inforamtion(index, nullptr))
    {
    }
    ~Description() { release(); }
    Description(const Description&) = delete;
    Description& operator=(const Description&) = delete;

    const TGP_Information* operator->() const { return m_pInformation; }
    explicit operator bool() const { return m_pInformation; }
    void release()
    {
        if (m_pInformation)
            m_pAddOn->GP_releaseInformation(m_pInformation);
        m_pInformation = nullptr;
    }

private:
    IGenericEditorPluginInterface* m_pAddOn;
    TGP_Information* m_pInformation;
};

} // namespace UIServerHelpers
