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

    bool DSL_documentDirty() const { return (m_modified.loadAcquire() & kModifiedBit) != 0; }
    // Sets the modified flag directly (a parameter write, the host component, the setup dialog).
    // Setting it counts a change, so that a save can tell whether one came while it wrote.
    void DSL_setDocumentDirty(bool dirty)
    {
        if (!dirty) {
            if (m_modified.fetchAndAndOrdered(~kModifiedBit) & kModifiedBit)
                DSL_documentDirtyCleared();
            return;
        }
        // The count first: a save comparing counts in between finds a change and keeps the flag.
        m_modified.fetchAndAddOrdered(kOneChange);
        m_modified.fetchAndOrOrdered(kModifiedBit);
    }
    // How many times the document was marked modified (wrapping); a save takes it together with
    // what it writes.
    uint32_t DSL_documentChanges() const { return m_modified.loadAcquire() >> 1; }
    // Clears the modified flag only when no change was counted since `changes` was taken: a save
    // must not take away the mark of a change its project does not hold. Answers whether it
    // cleared the flag.
    bool DSL_clearDocumentDirtyUnlessChangedSince(uint32_t changes)
    {
        for (;;) {
            const uint32_t now = m_modified.loadAcquire();
            if ((now >> 1) != (changes & kCountMask))
                return false;
            if (m_modified.testAndSetOrdered(now, now & ~kModifiedBit)) {
                if (now & kModifiedBit)
                    DSL_documentDirtyCleared();
                return true;
            }
        }
    }
    bool DSL_documentSaved() const { return m_saved.loadAcquire() != 0; }
    void DSL_setDocumentSaved(bool saved) { m_saved.storeRelease(saved ? 1 : 0); }

    // Drops the current document: erases it through DSL_eraseCurrentDocument() and clears the
    // modified flag. Answers 0.
    int32_t DSL_discardCurrentDocument(QWidget* parent, int flags);

protected:
    // The modified flag has just gone from set to clear (a save, a new session), on the thread
    // that cleared it: a document that shows its mark elsewhere takes it away there too.
    virtual void DSL_documentDirtyCleared() {}

private:
    static constexpr uint32_t kModifiedBit = 1;
    static constexpr uint32_t kOneChange = 2;
    static constexpr uint32_t kCountMask = 0x7FFFFFFF;
    // The modified flag in bit 0 and the count of changes above it, in one word so that a save's
    // compare and clear cannot miss a change that comes in between.
    QAtomicInteger<uint32_t> m_modified;
    QAtomicInt m_saved;
};

} // namespace NS_Utilities
