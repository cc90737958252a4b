#pragma once

#include <QAtomicInt>
#include <QString>

#include <cstdint>

class QDataStream;
class QWidget;

namespace NS_Utilities {

// The document base of an editor's Qt-side object: its modified ("dirty") and saved flags and the
// operations a document host calls. The modified flag is set from any thread (a parameter write
// on the MIDI thread, a bulk receive) and read on the GUI thread, so it is atomic.
class TDocuSaveLoad {
public:
    TDocuSaveLoad() = default;
    virtual ~TDocuSaveLoad() = default;

    TDocuSaveLoad(const TDocuSaveLoad&) = delete;
    TDocuSaveLoad& operator=(const TDocuSaveLoad&) = delete;

    virtual QString DSL_moduleName() = 0;
    virtual bool DSL_newSession() = 0;
    virtual int32_t DSL_saveViaStream(QDataStream& stream) = 0;
    virtual int32_t DSL_loadViaStream(QDataStream& stream) = 0;
    virtual void DSL_eraseCurrentDocument() = 0;
    virtual void DSL_updateDocumentStatus() = 0;
    virtual QString DSL_hostAppName() = 0;

    bool DSL_documentDirty() const { return m_modified.loadAcquire() != 0; }
    // Sets the modified flag directly (a parameter write, the host component, the setup dialog).
    void DSL_setDocumentDirty(bool dirty) { m_modified.storeRelease(dirty ? 1 : 0); }
    bool DSL_documentSaved() const { return m_saved.loadAcquire() != 0; }
    void DSL_setDocumentSaved(bool saved) { m_saved.storeRelease(saved ? 1 : 0); }

    // Drops the current document: erases it through DSL_eraseCurrentDocument() and clears the
    // modified flag. Answers 0.
    int32_t DSL_discardCurrentDocument(QWidget* parent, int flags);

private:
    QAtomicInt m_modified;
    QAtomicInt m_saved;
};

} // namespace NS_Utilities
