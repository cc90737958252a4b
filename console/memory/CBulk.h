#pragma once

#include "HEADERCTR.h"
#include "BULKREQADRS.h"
#include "BULKREQ.h"
#include "BULKADRSINFO.h"
#include "BULKOUT.h"
#include "BULKOUTITEM.h"
#include "EDITBUFFSEL_DATA.h"
#include "EDITBUFFSEL.h"

#include <TMIDIProxyInOut.h>

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QRecursiveMutex>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

struct BLK;
struct BLKPRM;
class CEditorBlk;
class CIniFileJob;
class CLibraryFile;
class CMidiCtrl;
class CMidiFormat;
class CPrmCtrl;
class CVceMem;
struct MIDI_FRMT;

// The bulk engine of one memory map. It reads the map's bulk sections, builds whole dumps (stored
// voices, the edit buffer, library-file voices, voice categories, multiple bulks) as queues of
// finished messages, and sends exactly one message per ContinueSend, so that a timer outside sets
// the pace. The same engine requests and receives dumps; its state is shared by both halves.
class CBulk : public QObject {
    Q_OBJECT

public:
    // One finished message of the send queue.
    struct MidiMessage {
        int32_t length = 0;
        std::unique_ptr<uint8_t[]> bytes;
    };

    // What bulkSendErrorOccurred tells instead of a count when no MIDI Out port was set, and when
    // the one set was not there as the send began.
    static constexpr int kNoSendPort = -1;
    static constexpr int kSendPortMissing = -2;

    CBulk();
    ~CBulk() override;

    CBulk(const CBulk&) = delete;
    CBulk& operator=(const CBulk&) = delete;

    void InitSet(CPrmCtrl* map, CEditorBlk* blocks, CVceMem* voices, CMidiFormat* templates);
    int MakeList(const QString& path);

    // ---- Dumps ----
    // Each answers 1 when it queued its dump and started the send, 0 for a category, item or
    // list number outside the tables (nothing is queued then).
    int BulkOutLibVce(int16_t category, int16_t voice);
    int BulkOutMulti();
    int BulkOutEditBufVce(int16_t item, int voice, int compare, int category);
    int BulkOutLibFileVce(CLibraryFile* file, int16_t category, int16_t voice);
    int BulkOutCategory(int category, int);
    int BulkOutMultipleBulkHeader();
    int BulkOutMultipleBulkFooter();

    // Sends the next queued message: 1 when one went out or waits for the port, 0 when the dump
    // has ended. A message goes only once the port's cable has room for it, and the end (100 %)
    // is reported only once the port holds no more than its cable's buffer: what the progress
    // shows has reached the instrument, give or take that buffer.
    unsigned ContinueSend();
    // How long the last ContinueSend left its step waiting for the port, in milliseconds; 0 when
    // it sent or ended. The pacing timer waits that long instead of its interval.
    int SendHoldMs() const { return m_SendHold; }
    void FlushSendRequestList();
    // Queues the select messages of list `list`; 0 for a list that does not exist.
    int SendEditBuffSelPrmChng(int16_t list, int, int16_t value);
    int SetBulkOutMidiHeaderFooter(const uint8_t* address);

    // ---- The bulk-out tables ----
    int GetBulkOutCategorySize() const { return int(m_BulkOut.size()); }
    QString GetBulkOutCategoryName(int category) const;
    int GetBulkOutCategoryInfo(int16_t category, BULKOUT& info) const;
    int GetBulkOutItemNum(int16_t category) const;
    // For category -1, -2 or -3 the current-voice item i. 0 (an empty record) out of range.
    int GetBulkOutItemInfo(int16_t category, int16_t i, BULKOUTITEM& item) const;
    BULKOUTITEM GetBulkOutItemInfo(int16_t category, int16_t i) const;
    BULKOUTITEM GetBulkOutEditBuffItemInfo(int16_t n) const;
    // The voice in the instrument's edit buffer as last recorded: template, category and voice,
    // each -1 when not known.
    void GetEditBuffRecord(int32_t& tpl, int16_t& category, int16_t& voice) const
    {
        tpl = m_EditBuffTemplate;
        category = m_EditBuffCategory;
        voice = m_EditBuffVoice;
    }
    // The memory image records a stored voice it copied into the edit buffer; the template stays.
    void SetEditBuffRecord(int16_t category, int16_t voice)
    {
        m_EditBuffCategory = category;
        m_EditBuffVoice = voice;
    }
    bool IsBulkHeader(int16_t category, int16_t i) const;
    int GetBulkOutNum(int16_t category, int16_t i) const;
    int GetBulkOutHdrNum(int16_t category, int16_t i) const;
    int GetBulkOutTotalNum(int16_t category) const;
    bool IsBulkStrageHeader(int i) const;
    bool IsBulkStrageFooter(int i) const;
    HEADERCTR GetBulkStrageHeaderInfo(int i) const;
    HEADERCTR GetBulkStrageFooterInfo(int i) const;
    // An array of `count` ranges that the caller frees with delete[]; 0 when allocation fails.
    static int NewBULKADRSINFO(BULKADRSINFO** ranges, int16_t count);

    // ---- Requests ----
    // Each start clears the receive status and sends the first request at once; the rest follow
    // one per reply. 0 (and nothing changes) for a category that does not exist.
    int BulkReq(int row);
    // The clock that paces interim receive progress (milliseconds from any origin); a steady
    // clock unless a test steps one by hand. An empty one puts the steady clock back.
    void SetProgressClock(std::function<qint64()> now);
    int MultiReq();
    int PresetBulkReq(int row);
    // Asks for all three kinds of edit buffer at once; the first complete framed reply ends it.
    void PirelEditBuffBulkReq();
    // The request step: the pending error report, the next request, or the finishing actions.
    void ContinueRequest();
    // Idle; the send queue emptied and every receiver of the engine's signals disconnected.
    void StopRequests();
    void SetBulkReqReady(bool ready);
    void ClearRxStatusAll();
    int IsBulkReceiveError() const { return m_ErrorFlag; }
    int ReadyNextBulkReq() const { return m_NextReq; }
    void BulkReqStop() { m_StopFlag = 1; }
    int GetBulkReqCategorySize() const { return int(m_ReqCategories.size()); }
    QString GetBulkReqCategoryName(int row) const;
    // The replies a category asks for: per entry the product of its address bytes' value counts.
    int GetBulkReqTotalNum(int16_t row) const;
    int GetPresetVoiceBulkReqTotalNum(int16_t row) const;
    int GetEditBuffCategory() const { return m_EditBuffTemplate; }

    // ---- Receiving ----
    // One incoming system-exclusive message of `length` bytes, beginning with F0; nothing past
    // `length` is read. Answers 0 when the message is not a dump of the requested type, else 1
    // (also after a receive error, when every message is ignored until a new start).
    int MidiRecieve(const uint8_t* message, int length);

    // ---- Identity ----
    void IdentityReq();
    int IsIdentityReply(const uint8_t* message, int length) const;

signals:
    void bulkRcvProgressChanged(int);
    void bulkSendProgressChanged(int, int);
    void bulkRcvErrorOccurred(int);
    void identityReplyRecieved();
    void bulkRecieved();
    // Just before the end of a dump some of whose messages did not go: how many (written to a
    // port that had vanished, refused by the host or by its MIDI system), kNoSendPort when no MIDI
    // Out port was set, or kSendPortMissing when the one set was not there for the first message.
    // A message that finds no port ends the dump there; the rest count as not sent. Only the
    // dump's own messages count, not what else went to the port.
    void bulkSendErrorOccurred(int);

private:
    int MakeHeaderList(CIniFileJob& ini);
    void DeleteHeaderList();
    int MakeHooterList(CIniFileJob& ini);
    void DeleteHooterList();
    int MakeBulkReqList(CIniFileJob& ini);
    void DeleteBulkReqList();
    int MakeBulkOutList(CIniFileJob& ini);
    void DeleteBulkOutList();
    int MakeBulkOutItemList(CIniFileJob& ini);
    void DeleteBulkOutItemList();
    int MakeBulkOutCurrentVoiceItemList(CIniFileJob& ini);
    void DeleteBulkOutCurrentVoiceItemList();
    int MakeEditBuffSelPrmChngList(CIniFileJob& ini);
    void DeleteEditBuffSelPrmChngList();
    int MakeBulkStrageList(CIniFileJob& ini);
    void DeleteBulkStrageList();
    int MakePresetBulkReqList(CIniFileJob& ini);
    void DeletePresetBulkReqList();
    void DeleteLists();

    int adrLen(int16_t type) const;
    int readHeaderCtrList(CIniFileJob& ini, const char* section, QList<HEADERCTR>& list) const;
    int readReqList(CIniFileJob& ini, const char* section, int32_t& timeOut, int32_t& waitTime,
                    QList<BULKREQ>& list) const;
    int readOutItem(CIniFileJob& ini, const QByteArray& section, bool current, BULKOUTITEM& item) const;
    int readOutItemList(CIniFileJob& ini, const char* section, bool current, QList<BULKOUTITEM>& list) const;
    const BULKOUTITEM* outItem(int16_t category, int16_t i) const;
    // The block of an address and where its data lies in stored voice (category, voice).
    bool storedVoiceData(int16_t category, int16_t voice, int16_t type, const uint8_t* address, int length, BLK& blk,
                         BLKPRM& prm, uint8_t*& position, int16_t& stride) const;

    // Queue building; every one is called with the queue mutex held.
    void queue(std::unique_ptr<uint8_t[]> bytes, int length);
    void queueHeaderFooter(CMidiCtrl& midi, const uint8_t* address, int length);
    void queueHeaderFooter(CMidiCtrl& midi, const QByteArray& address);
    void queueBlock(CMidiCtrl& midi, int16_t sendType, const uint8_t* address, int length, const uint8_t* data,
                    int size);
    void queueParamChange(CMidiCtrl& midi, int16_t type, const uint8_t* address, const uint8_t* data, int size,
                          int rule);
    // Queues a dump item: its header, then for every address of its ranges the block `supply`
    // queues, then its footer. `supply` answers false for a block it cannot give, which ends the
    // item without its footer; the result is false then.
    using BlockSupplier = std::function<bool(const BULKADRSINFO& range, const uint8_t* address, int length)>;
    bool queueFramedItem(CMidiCtrl& midi, const BULKOUTITEM& item, const BlockSupplier& supply);
    // The select messages that mode `m_SelMode` asks for ahead of a dump.
    void queueSelect(int16_t byList, int16_t byCategory, int16_t value);
    // The dumps' queue building; each answers false, having queued nothing, for a number outside
    // the tables.
    bool queueLibVce(int16_t category, int16_t voice);
    bool queueEditBufVce(int16_t item, int compare, int category);
    bool queueLibFileVce(CLibraryFile* file, int16_t category, int16_t voice);
    bool queueCategory(int category);
    // Sets the send going from the first queued message; called with the queue mutex held.
    void armSend();
    // Builds a dump with the queue mutex held and sends its first message once the mutex is
    // released: 1, or 0 when `build` queued nothing.
    int startDump(const std::function<bool()>& build);
    // The report after `sent` of `queued` messages; false when this step reports nothing.
    bool sendProgress(int64_t sent, int32_t queued, int& percent, int& segment) const;
    // The tone generator's port, and how long a message of `length` bytes would wait for it.
    TMIDIProxyInOut* sendPort() const;
    int portDelay(int length) const;

    // ---- Request and receive steps ----
    // Takes `category` as the running one and resets the request counters.
    void startRequest(const BULKREQ& category, int32_t state, int32_t expected);
    void sendRequest(int16_t type, const uint8_t* address, int length);
    // The entries' part of the request step; true when every entry is done.
    bool requestEntries();
    int32_t progressPercent() const;
    void finishRequest();
    // The dump template of the requested MIDI type.
    MIDI_FRMT dumpFormat() const;
    bool TestBasicForm(const uint8_t* message, int length) const;
    bool TestCheckSum(const uint8_t* message, int length) const;
    bool TestByteCount(const uint8_t* message, int length) const;
    // Whether a footer of `header` has a number of data sets to meet.
    bool hasDataSetNum(int16_t header) const;
    bool TestDataSetNum(int16_t header) const;
    void RxBulk(const uint8_t* message, int length, bool& changed);
    bool HeaderCtrl(const uint8_t* address, int length, int16_t& header, int16_t& voice) const;
    bool FooterCtrl(const uint8_t* address, int length, int16_t& header, int16_t& voice) const;
    // Where a received block went: stored, refused by its target, or not stored because the
    // message holds fewer bytes than the target would take from it.
    enum class Stored { Done, Refused, TooShort };
    Stored storeVoice(int16_t header, int16_t voice, const uint8_t* address, const uint8_t* data, int available,
                      bool& changed);
    Stored storeBlock(const uint8_t* address, const uint8_t* data, int available);
    void setError(int32_t& kind);

    int32_t m_StopFlag = 0;
    int32_t m_ReadyFlag = 0;
    int32_t m_NextReq = 0;
    int32_t m_Framed = 0;
    int32_t m_ReqTimeOut = 0;
    int32_t m_ReqWaitTime = 0;
    QList<BULKOUTITEM> m_CurrentItems;
    QList<HEADERCTR> m_Headers;
    QList<HEADERCTR> m_Footers;
    QList<BULKREQ> m_ReqCategories;
    QList<BULKOUT> m_BulkOut;
    QList<BULKOUTITEM> m_BulkOutItems;
    CEditorBlk* m_pEditorBlk = nullptr;
    CVceMem* m_pVceMem = nullptr;
    QString m_Path;
    int16_t m_RxHeaderNo = -1;
    int16_t m_RxVoiceNo = -1;
    uint8_t m_RxState = 0;
    int16_t m_ReqMidiType = 0;
    int16_t m_ReqAdrsLen = 0;
    uint8_t m_ReqAdrs[128] = {};
    int32_t m_MultipleBulk = 0;
    // The running send is a multiple bulk: it reports per segment although its flag is already clear.
    bool m_SegmentedSend = false;
    QList<int32_t> m_SegmentBounds;
    int32_t m_DataSetCount = 0;
    CPrmCtrl* m_pPrmCtrl = nullptr;
    CMidiFormat* m_pMidiFormat = nullptr;
    QList<EDITBUFFSEL> m_SelLists;
    int32_t m_SelMode = 0;
    int32_t m_MultiWaitTime = 0;
    QList<HEADERCTR> m_StrageHeaders;
    QList<HEADERCTR> m_StrageFooters;
    int32_t m_PresetTimeOut = 0;
    int32_t m_PresetWaitTime = 0;
    QString m_PresetFile;
    int32_t m_ExplanationNo = 0;
    QList<BULKREQ> m_PresetReqCategories;
    int32_t m_PresetMode = 0;
    int32_t m_ErrorFlag = 0;
    int32_t m_Duplicate = 0;
    int16_t m_LastHeaderNo = -1;
    int16_t m_LastVoiceNo = -1;
    int32_t m_ErrChecksum = 0;
    int32_t m_ErrByteCount = 0;
    int32_t m_ErrDataSet = 0;
    int32_t m_State = 6;
    // A send whose every message went out, waiting for the port to carry them before its end.
    static constexpr int32_t kSendDraining = 7;
    QString m_RunName;
    int16_t m_RunCount = 0;
    QList<BULKREQADRS> m_RunEntries;
    int32_t m_EntryIndex = 0;
    int32_t m_ByteStep = 0;
    int32_t m_CurValue = -1;
    int32_t m_ReqSent = 0;
    int32_t m_ReqExpected = 0;
    int32_t m_SendIndex = 0;
    // The last step's wait for the port, and the running send's tally at the port: its own
    // messages that did not go.
    int32_t m_SendHold = 0;
    TMIDIProxyInOut::WriteTally m_Tally;
    // The running send's first message already found its port missing: nothing of it went.
    bool m_SendFoundNoPort = false;
    std::vector<MidiMessage> m_SendQueue;
    int32_t m_EditBuffTemplate = -1;
    int16_t m_EditBuffCategory = -1;
    int16_t m_EditBuffVoice = -1;
    // Guards the queue and the send state. Re-entrant: a dump queues its select messages through
    // the public operation. Nothing that can reach the memory-API object's lock (the map's part
    // status, the signals) is called while it is held: that lock is always taken first.
    QRecursiveMutex m_QueueMutex;
    std::function<qint64()> m_ProgressClock;
    // When the last interim progress went out, on m_ProgressClock.
    qint64 m_ProgressMark = 0;
};
