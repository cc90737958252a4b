#pragma once

#include <CGenericEditorAddOn.h>
#include <EditorInView.h>

#include <QPointer>
#include <QWidget>

class IClientServices;
class IMemAPI;

// The developer trace of an editor add-on's life; it prints nothing.
inline void COMPRINTF(const char*, ...) {}

// What the editor add-ons share around their editors of class Editor: initialisation registers the
// add-on's images once more (they are there from load, so nothing changes) and keeps the client
// services for the editors, the memory API reaching each editor later through its own
// initialisation; termination and the host's interface events ask nothing of them; and the editor
// of a window is the one their frame holds.
template <class Editor>
class TEditorAddOn : public CGenericEditorAddOn
{
public:
    using InitImages = void (*)();

    int32_t GP_initialize(IMemAPI*, IClientServices* services) override
    {
        m_initImages();
        m_services = services;
        return ResultCodes::kSuccess;
    }
    int32_t GP_terminate() override { return ResultCodes::kSuccess; }
    int32_t GP_uiEvent(unsigned) override { return ResultCodes::kSuccess; }
    IEditorExtensions* GP_extension(QWidget* editor, int32_t* status) override
    {
        clearStatus(status);
        return editorExtensionsInView<Editor>(editor);
    }

protected:
    explicit TEditorAddOn(InitImages initImages) : m_initImages(initImages) {}
    ~TEditorAddOn() override = default;

    IClientServices* services() const { return m_services; }

private:
    InitImages m_initImages;
    IClientServices* m_services = nullptr;
};

// The window of an editor of which at most one exists. The guarded pointers are cleared by the
// window's own destruction, so the next request builds a new one.
template <class Editor>
class SingleEditorWindow
{
public:
    // True when the window is there: it is brought forward, and nothing new is to be made.
    bool bringForward() const
    {
        if (!m_editor || !m_window)
            return false;
        m_window->setFocus();
        return true;
    }
    void keep(QWidget* window, Editor* editor)
    {
        m_window = window;
        m_editor = editor;
    }
    void forget() { keep(nullptr, nullptr); }

private:
    QPointer<QWidget> m_window;
    QPointer<Editor> m_editor;
};
