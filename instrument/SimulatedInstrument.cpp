#include "SimulatedInstrument.h"

#include "ImageValues.h"
#include "OwnMemory.h"

#include <CBulk.h>
#include <CEditorBlk.h>
#include <CMidiCtrl.h>
#include <CPrmCtrl.h>
#include <CSynthMemory.h>
#include <CVceMem.h>
#include <MIDI_FRMT.h>
#include <MIDI_TYPE.h>
#include <NS_Utilities.h>
#include <PRMINFO.h>
#include <TMIDIProxyInOut.h>

#include <QUuid>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>

namespace {

// Room for any address the lookups read; the zeros behind a short address keep them inside it.
constexpr int kAddressRoom = 128;

// The map's template of one kind (parameter change, bulk request, bulk dump) for MIDI type 0,
// the only type the instrument's maps use.
MIDI_FRMT templateOf(CPrmCtrl* map, int kind)
{
    return map->GetMidiFrmtInfo(map->GetAdrCateInfo(0).format[kind]);
}

int trailerOf(const MIDI_FRMT& format)
{
    return 1 + (format.checksumStart >= 0 ? 1 : 0);
}

// The message is a system-exclusive message of the template, whatever device it names, with a
// whole address and a checksum that holds.
bool fits(const MIDI_FRMT& format, const QByteArray& message)
{
    const int size = int(message.size());
    if (size < format.addressPos + format.addressLength + trailerOf(format) || uint8_t(message.back()) != 0xF7)
        return false;
    const int fixed = std::min<int>(format.length, int(format.bytes.size()));
    for (int i = 0; i < fixed; ++i) {
        const uint8_t mask = i == format.devicePos ? 0xF0 : 0xFF;
        if ((uint8_t(message.at(i)) & mask) != (uint8_t(format.bytes.at(i)) & mask))
            return false;
    }
    if (format.checksumStart < 0)
        return true;
    const int c = size - 2;
    return c - format.checksumStart >= 1
        && uint8_t(message.at(c))
        == CMidiCtrl::GetCheckSum(reinterpret_cast<const uint8_t*>(message.constData()) + format.checksumStart,
                                  c - format.checksumStart);
}

QByteArray addressOf(const MIDI_FRMT& format, const QByteArray& message)
{
    return message.mid(format.addressPos, format.addressLength);
}

void seal(const MIDI_FRMT& format, QByteArray& message)
{
    const int c = int(message.size()) - 2;
    if (format.checksumStart < 0 || c - format.checksumStart < 1)
        return;
    message[c] = char(CMidiCtrl::GetCheckSum(reinterpret_cast<const uint8_t*>(message.constData()) + format.checksumStart,
                                             c - format.checksumStart));
}

void readdress(const MIDI_FRMT& format, QByteArray& message, const QByteArray& address)
{
    message.replace(format.addressPos, int(address.size()), address);
    seal(format, message);
}

// A zero-padded copy of an address for the map's lookups.
struct PaddedAddress {
    uint8_t bytes[kAddressRoom] = {};
    explicit PaddedAddress(const QByteArray& address)
    {
        std::memcpy(bytes, address.constData(), size_t(std::min<qsizetype>(address.size(), kAddressRoom)));
    }
};

} // namespace

// The port the image's maps write to: what the image would send, kept for the instrument to
// choose its answer from. Only the instrument's thread and the owner's calls, both under the
// image lock, reach it.
class SimulatedInstrument::CapturePort : public TMIDIProxyInOut {
public:
    QList<QByteArray> messages;

    int read(int, const void*, bool, bool) override { return 0; }
    int write(int length, const void* data) override
    {
        if (length > 0 && data)
            messages.append(QByteArray(static_cast<const char*>(data), length));
        return 1;
    }
    QUuid portIdentity(int) override { return QUuid(); }
    int selectPorts(const QUuid*, int) override { return 0; }
    void setReceiveChannelMessages(bool) override {}
    bool receiveChannelMessages() override { return false; }
};

namespace {

std::atomic<bool> s_holdBuilds{false};

} // namespace

void SimulatedInstrument::holdBuilds(bool hold)
{
    s_holdBuilds.store(hold);
}

SimulatedInstrument::SimulatedInstrument(const QString& moduleFolder, bool ownMemory)
    : m_capture(std::make_unique<CapturePort>())
    , m_buildHeld(s_holdBuilds.load())
{
    // The maps find their definition files through the module folder of the process.
    const QString previous = NS_Utilities::moduleFolderOverride();
    if (!moduleFolder.isEmpty())
        NS_Utilities::setModuleFolderOverride(moduleFolder);
    m_thread = std::thread(&SimulatedInstrument::run, this, ownMemory);
    if (!moduleFolder.isEmpty()) {
        waitBuilt();
        NS_Utilities::setModuleFolderOverride(previous);
    }
}

SimulatedInstrument::~SimulatedInstrument()
{
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_stop = true;
    }
    m_wake.notify_all();
    m_changed.notify_all();
    m_thread.join();
}

bool SimulatedInstrument::isReady() const
{
    const auto image = lockImage();
    return builtWhole();
}

bool SimulatedInstrument::builtWhole() const
{
    return m_image->GetMultiPrmCtrl() && m_image->GetVoicePrmCtrl() && !m_multiForms.isEmpty()
        && !m_voiceForms.isEmpty();
}

bool SimulatedInstrument::isBuilt() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_built;
}

void SimulatedInstrument::waitBuilt() const
{
    std::unique_lock<std::mutex> lock(m_lock);
    ++m_buildWaiters;
    m_changed.notify_all();
    m_changed.wait(lock, [this] { return m_built; });
    --m_buildWaiters;
}

std::unique_lock<std::recursive_mutex> SimulatedInstrument::lockImage() const
{
    waitBuilt();
    return std::unique_lock<std::recursive_mutex>(m_imageLock);
}

void SimulatedInstrument::setSink(Sink sink)
{
    std::lock_guard<std::mutex> lock(m_sinkLock);
    m_sink = std::move(sink);
}

void SimulatedInstrument::receive(const QByteArray& message)
{
    if (message.isEmpty())
        return;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        if (m_recording)
            m_received.append(message);
        m_queue.push_back(message);
    }
    m_wake.notify_all();
}

// ---- The instrument's thread --------------------------------------------------------------------

void SimulatedInstrument::build(bool ownMemory)
{
    {
        std::lock_guard<std::recursive_mutex> image(m_imageLock);
        m_image = std::make_unique<CSynthMemory>(nullptr);
        if (CPrmCtrl* multi = m_image->GetMultiPrmCtrl()) {
            multi->SetMIDI(m_capture.get(), 0);
            m_multiForms = DumpForms(multi->GetFilePath(), templateOf(multi, MIDI_TYPE::BulkDump).addressLength);
        }
        if (CPrmCtrl* voices = m_image->GetVoicePrmCtrl()) {
            voices->SetMIDI(m_capture.get(), 0);
            m_voiceForms = DumpForms(voices->GetFilePath(), templateOf(voices, MIDI_TYPE::BulkDump).addressLength);
        }
        // Data without some of the settings it changes leaves those at their defaults.
        if (ownMemory && builtWhole())
            applyOwnMemory();
    }
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_built = true;
    }
    m_changed.notify_all();
}

void SimulatedInstrument::run(bool ownMemory)
{
    {
        std::unique_lock<std::mutex> lock(m_lock);
        m_changed.wait(lock, [this] { return !m_buildHeld || m_buildWaiters > 0 || m_stop; });
    }
    build(ownMemory);
    for (;;) {
        QByteArray message;
        {
            std::unique_lock<std::mutex> lock(m_lock);
            m_wake.wait(lock, [this] { return m_stop || !m_queue.empty(); });
            if (m_stop)
                return;
            message = std::move(m_queue.front());
            m_queue.pop_front();
            m_busy = true;
        }
        QList<QByteArray> answer;
        {
            std::lock_guard<std::recursive_mutex> image(m_imageLock);
            answer = handle(message);
        }
        // The answer leaves without the image lock: whoever takes it may send the next request
        // at once, and the owner may read the image meanwhile.
        for (QByteArray& part : answer)
            send(std::move(part));
        {
            std::lock_guard<std::mutex> lock(m_lock);
            m_busy = false;
        }
        m_changed.notify_all();
    }
}

void SimulatedInstrument::send(QByteArray message)
{
    {
        std::unique_lock<std::mutex> lock(m_lock);
        if (m_silent)
            return;
        if (m_pauseIn == 0) {
            m_paused = true;
            m_changed.notify_all();
            m_wake.wait(lock, [this] { return !m_paused || m_stop; });
        }
        if (m_stop)
            return;
        if (m_pauseIn > 0)
            --m_pauseIn;
        if (m_spoilIn > 0 && --m_spoilIn == 0 && message.size() >= 2) {
            const int c = int(message.size()) - 2;
            message[c] = char((uint8_t(message.at(c)) + 1) & 0x7F);
        }
        ++m_sent;
    }
    std::lock_guard<std::mutex> sink(m_sinkLock);
    if (m_sink)
        m_sink(message);
}

QList<QByteArray> SimulatedInstrument::handle(const QByteArray& message)
{
    CPrmCtrl* multi = m_image->GetMultiPrmCtrl();
    CPrmCtrl* voices = m_image->GetVoicePrmCtrl();
    if (!multi || !voices)
        return {};
    const struct {
        CPrmCtrl* map;
        const DumpForms& forms;
    } maps[] = {{multi, m_multiForms}, {voices, m_voiceForms}};
    for (const auto& m : maps) {
        const MIDI_FRMT request = templateOf(m.map, MIDI_TYPE::BulkRequest);
        if (fits(request, message) && m.forms.header(addressOf(request, message)).form >= 0)
            return answerRequest(m.map, m.forms, addressOf(request, message));
    }
    if (fits(templateOf(multi, MIDI_TYPE::ParamChange), message))
        takeParameterChange(message);
    else if (fits(templateOf(multi, MIDI_TYPE::BulkDump), message))
        takeDump(message);
    return {};
}

QList<QByteArray> SimulatedInstrument::answerRequest(CPrmCtrl* map, const DumpForms& forms, const QByteArray& address)
{
    const DumpForms::Match asked = forms.header(address);
    const QByteArray footer = forms.footerAddress(asked.form, asked.voice);
    if (footer.isEmpty())
        return {};
    // The image's own engine builds the dump: the multi as a multi send, the edit buffer as its
    // edit-buffer dump, any other voice as the dump of that stored voice.
    m_capture->messages.clear();
    CBulk* bulk = map->GetBulk();
    if (map == m_image->GetMultiPrmCtrl()) {
        m_image->sendMultiBulk(nullptr);
    } else if (map->GetVceMem()->GetVoiceMemInfo(asked.headerNo).current) {
        // The edit buffer holds a voice of one kind (its category's template) and only a request
        // for that kind is answered: the editor asks for every kind at once and tells the kind by
        // the one reply.
        const int16_t kind = int16_t(map->GetLibCateInfo(asked.headerNo).templateNo);
        if (bulk->GetBulkOutEditBuffItemInfo(kind).header != address || !bulk->BulkOutEditBufVce(kind, 0, 0, 0))
            return {};
    } else if (!bulk->BulkOutLibVce(int16_t(asked.headerNo), int16_t(asked.voice))) {
        return {};
    }
    while (bulk->ContinueSend()) {
    }
    return reframe(map, forms, address, footer);
}

QList<QByteArray> SimulatedInstrument::reframe(CPrmCtrl* map, const DumpForms& forms, const QByteArray& header,
                                               const QByteArray& footer) const
{
    const MIDI_FRMT dump = templateOf(map, MIDI_TYPE::BulkDump);
    const QList<QByteArray>& captured = m_capture->messages;
    int first = -1;
    int last = -1;
    for (int i = 0; i < captured.size() && last < 0; ++i) {
        if (!fits(dump, captured.at(i)))
            continue;
        const QByteArray address = addressOf(dump, captured.at(i));
        if (first < 0) {
            if (forms.header(address).form >= 0)
                first = i;
        } else if (forms.footer(address).form >= 0) {
            last = i;
        }
    }
    // A dump the engine could not finish (a block it cannot supply) has no footer: no answer.
    if (first < 0 || last < 0)
        return {};
    // A stored voice leaves in the edit buffer's frame and is re-addressed to the request.
    QList<QByteArray> answer = captured.mid(first, last - first + 1);
    readdress(dump, answer.first(), header);
    readdress(dump, answer.last(), footer);
    return answer;
}

// A parameter change is stored where its address lies, the multi's image first, with the rules
// the image applies to any write; the instrument sends nothing back.
void SimulatedInstrument::takeParameterChange(const QByteArray& message)
{
    const MIDI_FRMT change = templateOf(m_image->GetMultiPrmCtrl(), MIDI_TYPE::ParamChange);
    const PaddedAddress address(addressOf(change, message));
    const int dataPos = change.addressPos + change.addressLength;
    const QByteArray data = message.mid(dataPos, message.size() - dataPos - trailerOf(change));
    for (CPrmCtrl* map : {m_image->GetMultiPrmCtrl(), m_image->GetVoicePrmCtrl()}) {
        PRMINFO info;
        if (!map->GetPrmInfo(0, address.bytes, info))
            continue;
        if (info.size <= 0 || data.size() < info.size)
            return;
        const auto* value = reinterpret_cast<const uint8_t*>(data.constData());
        bool changed = false;
        if (!map->SetData(0, address.bytes, value, changed, LINK_ON, MIDI_OFF, false, 0))
            return;
        if (changed)
            map->ResetLink(0, address.bytes, value, info.size, info.link);
        map->CheckTriggerAddres(0, address.bytes, change.addressLength, info.size, value, false);
        return;
    }
}

// The image's receive path takes dumps only while it waits for them, so the first header of a
// dump nobody asked for sets it waiting as if it had asked: for the multi, for the edit buffer,
// or for the bank whose first voice the header opens. The rest of the bank follows in the order
// it asks for.
void SimulatedInstrument::takeDump(const QByteArray& message)
{
    CPrmCtrl* multi = m_image->GetMultiPrmCtrl();
    CPrmCtrl* voices = m_image->GetVoicePrmCtrl();
    const MIDI_FRMT dump = templateOf(multi, MIDI_TYPE::BulkDump);
    const QByteArray address = addressOf(dump, message);
    if (m_multiForms.header(address).form >= 0) {
        multi->GetBulk()->StopRequests();
        m_image->requestMultiBulk(nullptr);
    } else if (const DumpForms::Match opened = m_voiceForms.header(address); opened.form >= 0) {
        CBulk* bulk = voices->GetBulk();
        if (voices->GetVceMem()->GetVoiceMemInfo(opened.headerNo).current) {
            bulk->StopRequests();
            bulk->PirelEditBuffBulkReq();
        }
        for (int row = 0; row < bulk->GetBulkOutCategorySize(); ++row) {
            if (bulk->GetBulkOutItemNum(int16_t(row)) > 0
                && bulk->GetBulkOutItemInfo(int16_t(row), 0).headerLow == address) {
                bulk->StopRequests();
                m_image->requestUserVoiceBulk(row, nullptr);
                break;
            }
        }
    }
    m_image->parseBulkResponse(message.constData(), int(message.size()), false);
    // What the waiting engine asked for next is of no interest: the sender sends on by itself.
    m_capture->messages.clear();
}

// ---- Values of its own ----------------------------------------------------------------------------

bool SimulatedInstrument::setParameter(int element, unsigned channel, unsigned parameter, int32_t value)
{
    const auto image = lockImage();
    const bool set = m_image->SetIndParamAndDirty(element, channel, parameter, value, 0) == 1;
    // What the image sends for its own change goes nowhere.
    m_capture->messages.clear();
    return set;
}

int SimulatedInstrument::parameter(int element, unsigned channel, unsigned parameter)
{
    const auto image = lockImage();
    return m_image->GetIndParam(unsigned(element), channel, int(parameter));
}

bool SimulatedInstrument::setVoice(int16_t category, int16_t voice, const QByteArray& bytes)
{
    const auto image = lockImage();
    CPrmCtrl* map = m_image->GetVoicePrmCtrl();
    int size = 0;
    uint8_t* stored = map ? map->GetVoiceMem(category, voice, &size) : nullptr;
    if (!stored || bytes.size() != size)
        return false;
    std::memcpy(stored, bytes.constData(), size_t(size));
    return true;
}

QByteArray SimulatedInstrument::voice(int16_t category, int16_t voice)
{
    const auto image = lockImage();
    return ImageValues::voiceOf(m_image->GetVoicePrmCtrl(), category, voice);
}

bool SimulatedInstrument::setVoiceName(int16_t category, int16_t voice, const QString& name)
{
    const auto image = lockImage();
    return m_image->SetVoiceName(category, voice, name) == 1;
}

QString SimulatedInstrument::voiceName(int16_t category, int16_t voice)
{
    const auto image = lockImage();
    QString name;
    QString categoryCode;
    m_image->GetVoiceNameInBank(category, voice, name, categoryCode);
    return name;
}

QByteArray SimulatedInstrument::multiImage()
{
    const auto image = lockImage();
    return ImageValues::multiImage(*m_image);
}

void SimulatedInstrument::markVoices(int16_t category, int salt)
{
    const auto image = lockImage();
    ImageValues::markVoices(*m_image, category, salt);
}

bool SimulatedInstrument::changeMulti()
{
    const auto image = lockImage();
    const bool changed = ImageValues::changeMulti(*m_image);
    m_capture->messages.clear();
    return changed;
}

bool SimulatedInstrument::useOwnMemory()
{
    const auto image = lockImage();
    return applyOwnMemory();
}

bool SimulatedInstrument::applyOwnMemory()
{
    const bool set = OwnMemory::apply(*m_image);
    // What the image sends for its own changes goes nowhere.
    m_capture->messages.clear();
    return set;
}

// ---- Switches and waiting -------------------------------------------------------------------------

void SimulatedInstrument::setSilent(bool silent)
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_silent = silent;
}

void SimulatedInstrument::spoilChecksum(int n)
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_spoilIn = std::max(n, 0);
}

void SimulatedInstrument::pauseAfter(int n)
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_pauseIn = std::max(n, -1);
}

void SimulatedInstrument::resume()
{
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_paused = false;
        m_pauseIn = -1;
    }
    m_wake.notify_all();
}

void SimulatedInstrument::setRecording(bool recording)
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_recording = recording;
    m_received.clear();
}

QList<QByteArray> SimulatedInstrument::received() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_received;
}

int SimulatedInstrument::sentCount() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_sent;
}

bool SimulatedInstrument::waitIdle(int timeoutMs)
{
    std::unique_lock<std::mutex> lock(m_lock);
    ++m_buildWaiters;
    m_changed.notify_all();
    const bool idle = m_changed.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                                         [this] { return m_built && m_queue.empty() && !m_busy; });
    --m_buildWaiters;
    return idle;
}

bool SimulatedInstrument::waitPaused(int timeoutMs)
{
    std::unique_lock<std::mutex> lock(m_lock);
    return m_changed.wait_for(lock, std::chrono::milliseconds(timeoutMs), [this] { return m_paused; });
}
