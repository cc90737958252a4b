#pragma once

#include <OleInterfaces.h>

#include <QObject>

#include <atomic>
#include <cstdint>

class CompIPersistStream;
class CompIPropertyPage;
struct IUnknown;

// A host call that arrived off the GUI thread and needs it: the record holds the call's target
// (counted, so the target outlives the record) and its parameters, and is posted to the GUI thread,
// where its kind's marshall() runs the call. The poster returns at once and never waits. The record
// lives on the GUI thread whatever thread made it, and is deleted there (deferred) once both the
// call has run and the poster has asked for its status, whichever comes last: a deletion queued
// by the poster alone could be served before the call (a loop may send deferred deletions ahead
// of other events), and the call would be lost. Deleting it releases the target.
class TSimpleMarshaller : public QObject {
    Q_OBJECT
public:
    explicit TSimpleMarshaller(IUnknown* target);
    ~TSimpleMarshaller() override;

    // The call has run.
    void releaseWaitCondition();
    // On the GUI thread 0x80000008. Elsewhere the call's result once it has run, else 0, without
    // waiting; with `release` (as every poster asks) the poster is done with the record, which goes
    // once its call has run too.
    int32_t statusCode(bool release);

    // Posts the record to the GUI thread, where `marshall` runs it, and answers statusCode(true).
    // The poster must not touch the record afterwards.
    int32_t post(void (*marshall)(QObject*));

    IUnknown* target() const { return m_pTarget; }
    int32_t result() const { return m_result.load(); }
    // True once the call has run (or the record is being deleted).
    bool completed();

protected:
    // Keeps the answer of the call and marks it run; the record may go after this.
    void complete(int32_t result);

private:
    // One of the two parties (the poster, the call) is done; the second schedules the deletion.
    void dropHolder();

    IUnknown* m_pTarget;
    std::atomic<int32_t> m_result{0};
    // Changed only by interlocked adds, from both threads.
    int32_t m_completion = 0;
    int32_t m_holders = 2;
};

// IPropertyPage::Activate(window, &rectangle, false) on the GUI thread.
class IPropertyPage_Activate_params : public TSimpleMarshaller {
    Q_OBJECT
public:
    IPropertyPage_Activate_params(IPropertyPage* page, quintptr window, const tagRECT& rect);
    static void marshall(QObject* record);

private:
    quintptr m_window;
    tagRECT m_rect;
};

// IPropertyPage::Show(command) on the GUI thread.
class IPropertyPage_Show_params : public TSimpleMarshaller {
    Q_OBJECT
public:
    IPropertyPage_Show_params(IPropertyPage* page, uint32_t command);
    static void marshall(QObject* record);

private:
    uint32_t m_command;
};

// IPropertyPage::Move(&rectangle) on the GUI thread.
class IPropertyPage_Move_params : public TSimpleMarshaller {
    Q_OBJECT
public:
    IPropertyPage_Move_params(IPropertyPage* page, const tagRECT& rect);
    static void marshall(QObject* record);

private:
    tagRECT m_rect;
};

// CompIPropertyPage::removeUI() on the GUI thread. The page's final release may post it: the
// record's reference then keeps the page until the removal has run and the record is gone.
class IPropertyPage_removeUI_params : public TSimpleMarshaller {
    Q_OBJECT
public:
    explicit IPropertyPage_removeUI_params(CompIPropertyPage* page);
    static void marshall(QObject* record);
};

// CompIPersistStream::Load(stream) on the GUI thread, for a project the host loads before the
// memory API exists. The stream is counted until the load has run or the record goes.
class IPersistStream_Load_params : public TSimpleMarshaller {
    Q_OBJECT
public:
    IPersistStream_Load_params(CompIPersistStream* persist, IStream* stream);
    ~IPersistStream_Load_params() override;
    static void marshall(QObject* record);

private:
    void releaseStream();

    IStream* m_pStream;
};
