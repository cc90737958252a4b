/*
 * Plays a control surface for tests on both sides of its MIDI link. The input calls build note,
 * pitch bend and controller messages from the layout. They feed them, through send, to whichever
 * of a memory-API object or a synth memory was connected last. The memory's answers arrive through
 * write, which checks each write whole and then updates LED levels, motor positions and the two
 * LCD rows. Everything sent, written, logged and refused is kept under one mutex, so the recorders
 * may be read from any thread.
 */
#include "SurfaceSimulator.h"

#include <CRemoteCtrlMng.h>
#include <CSynthMemory.h>
#include <IMemAPI.h>

#include <QMutexLocker>

#include <algorithm>
#include <cstdlib>

namespace {

// System exclusive of the surface's maker and model, then the LCD's write-characters command.
const uint8_t kSurfaceHeader[] = {0xF0, 0x43, 0x10, 0x3E};
const uint8_t kLcdCommand[] = {0x0E, 0x60};
constexpr int kLcdTextStart = 7; // after the header, the command and the address
// Step sizes an encoder reports, largest first.
const int kEncoderSteps[] = {15, 12, 8, 4, 1};

// Bytes of a channel message with its status: program change and channel pressure carry one data
// byte, the others two.
int ChannelMessageLength(uint8_t status)
{
    // Masking off the channel keeps the kind: C5 gives C0 and a 2-byte message, while 9F gives 90
    // and 3 bytes.
    const uint8_t kind = status & 0xF0;
    return kind == 0xC0 || kind == 0xD0 ? 2 : 3;
}

// Whether the bytes from `from` up to (not including) `to` are all data bytes.
bool DataBytes(const QByteArray& bytes, int from, int to)
{
    // An empty range, where from equals to, counts as all data.
    for (int i = from; i < to; ++i) {
        if (uint8_t(bytes[i]) & 0x80)
            return false;
    }
    return true;
}

QString hex(const QByteArray& bytes)
{
    // Gives the bytes as upper-case hex pairs separated by spaces, as they appear in the log
    // lines.
    return QString::fromLatin1(bytes.toHex(' ').toUpper());
}

bool startsWith(const QByteArray& bytes, int at, const uint8_t* expected, int count)
{
    // The length check comes first, so a message too short to hold the pattern gives false instead
    // of being read past its end.
    return bytes.size() >= at + count && std::equal(expected, expected + count, bytes.constData() + at,
                                                    [](uint8_t a, char b) { return a == uint8_t(b); });
}

} // namespace

SurfaceSimulator::Layout SurfaceSimulator::defaultLayout()
{
    // Keys play notes 0 to 60, faders use channels from 0 up and encoders have ids 0 to 7. The LCD
    // row addresses keep the Layout's own defaults.
    Layout layout;
    for (int key = 0; key < 61; ++key)
        layout.keyNotes.push_back(uint8_t(key));
    for (int fader = 0; fader < kFaderCount; ++fader)
        layout.faderChannels.push_back(uint8_t(fader));
    for (int encoder = 0; encoder < 8; ++encoder)
        layout.encoderIds.push_back(uint8_t(encoder));
    return layout;
}

SurfaceSimulator::Layout SurfaceSimulator::layoutOf(const CRemoteCtrlMng& manager)
{
    Layout layout;
    for (const KEY_INFO& key : manager.KeyTable())
        layout.keyNotes.push_back(key.note);
    for (const FADER_INFO& fader : manager.FaderTable())
        layout.faderChannels.push_back(uint8_t(fader.status & 0x0F));
    for (const ENCODER_INFO& encoder : manager.EncoderTable())
        layout.encoderIds.push_back(encoder.id);
    // Both row addresses come from the first LCD cell; with no cells, the defaults stay.
    if (!manager.LcdCells().empty()) {
        layout.upperRowAddress = manager.LcdCells().front().upperAddress;
        layout.lowerRowAddress = manager.LcdCells().front().lowerAddress;
    }
    return layout;
}

SurfaceSimulator::SurfaceSimulator(const Layout& layout)
    : m_layout(layout)
    , m_leds(layout.keyNotes.size(), 0)
{
    // A motor at -1 has had no position written yet; text shows it as "-".
    m_motors.fill(-1);
    m_rows[0] = QByteArray(kRowLength, ' ');
    m_rows[1] = QByteArray(kRowLength, ' ');
}

SurfaceSimulator::~SurfaceSimulator() = default;

void SurfaceSimulator::setLayout(const Layout& layout)
{
    QMutexLocker locker(&m_mutex);
    m_layout = layout;
    // The LED list is rebuilt, all off, to match the new key count. Motor positions and LCD rows
    // are kept.
    m_leds.assign(layout.keyNotes.size(), 0);
}

void SurfaceSimulator::connectMemory(CSynthMemory* memory)
{
    QMutexLocker locker(&m_mutex);
    m_memory = memory;
    // Connecting a memory drops the API, and connecting an API drops the memory, so send has only
    // one target.
    m_api = nullptr;
}

void SurfaceSimulator::connectMemAPI(IMemAPI* api)
{
    QMutexLocker locker(&m_mutex);
    m_api = api;
    m_memory = nullptr;
}

// A null manager leaves nothing connected.
void SurfaceSimulator::watch(CRemoteCtrlMng* manager)
{
    // Direct: a request is kept on the thread that raised it, in order with the messages.
    if (manager)
        connect(manager, &CRemoteCtrlMng::openGuiWindow, this, &SurfaceSimulator::windowRequested,
                Qt::DirectConnection);
}

// ---- Input -----------------------------------------------------------------------------------

void SurfaceSimulator::press(int key)
{
    // A key outside the layout is recorded as an error and nothing is sent; release, moveFader and
    // turn do the same.
    if (key < 0 || key >= int(m_layout.keyNotes.size()))
        return addError(QStringLiteral("press: no key %1").arg(key));
    send(QByteArray::fromRawData("\x90", 1) + char(m_layout.keyNotes[size_t(key)]) + char(0x7F));
}

void SurfaceSimulator::release(int key)
{
    if (key < 0 || key >= int(m_layout.keyNotes.size()))
        return addError(QStringLiteral("release: no key %1").arg(key));
    // Release is the same note message with a last byte of 0, not a separate note-off status.
    send(QByteArray::fromRawData("\x90", 1) + char(m_layout.keyNotes[size_t(key)]) + char(0x00));
}

void SurfaceSimulator::moveFader(int fader, int position)
{
    if (fader < 0 || fader >= int(m_layout.faderChannels.size()))
        return addError(QStringLiteral("fader: no fader %1").arg(fader));
    const unsigned pos = unsigned(std::clamp(position, 0, 1023));
    // Maps 0..1023 onto the 14-bit range with rounding. Position 512 gives 8200, sent as 08 then
    // 40, which decodeChannel turns back into 512.
    const unsigned bend = (pos * 16383 + 511) / 1023;
    QByteArray message;
    message.append(char(0xE0 | (m_layout.faderChannels[size_t(fader)] & 0x0F)));
    message.append(char(bend & 0x7F));
    message.append(char(bend >> 7));
    send(message);
}

void SurfaceSimulator::turn(int encoder, int steps)
{
    if (encoder < 0 || encoder >= int(m_layout.encoderIds.size()))
        return addError(QStringLiteral("turn: no encoder %1").arg(encoder));
    // Only the low four bits of the encoder id enter the controller number, so ids 0 and 16 share
    // one controller.
    const uint8_t controller = uint8_t(0x10 | (m_layout.encoderIds[size_t(encoder)] & 0x0F));
    const uint8_t direction = steps < 0 ? 0x40 : 0x00;
    int left = std::abs(steps);
    // Steps split greedily into the sizes above: 20 becomes 15, 4 and 1, and -20 sends 4F, 44 and
    // 41. A value of 0 sends nothing.
    for (int size : kEncoderSteps) {
        while (left >= size) {
            send(QByteArray::fromRawData("\xB0", 1) + char(controller) + char(direction | size));
            left -= size;
        }
    }
}

void SurfaceSimulator::send(const QByteArray& bytes)
{
    CSynthMemory* memory = nullptr;
    IMemAPI* api = nullptr;
    {
        QMutexLocker locker(&m_mutex);
        memory = m_memory;
        api = m_api;
        // Clearing here makes touched reflect only the latest send.
        m_touched.clear();
        m_sent.append(bytes);
    }
    // Not under the simulator's lock: the manager answers on this thread through write().
    if (api) {
        // With an API connected, the bytes go in on port 1 and touched stays empty.
        api->MAPI_readMIDIFromPort(1, bytes.constData(), int(bytes.size()), false, true);
        return;
    }
    if (!memory)
        return;
    uint8_t* touched = nullptr;
    // When parseRemoteControl hands back a pointer, the three bytes at it are copied under the
    // lock as touched.
    memory->parseRemoteControl(bytes.constData(), int(bytes.size()), false, &touched);
    if (touched) {
        QMutexLocker locker(&m_mutex);
        m_touched = QByteArray(reinterpret_cast<const char*>(touched), 3);
    }
}

QList<QByteArray> SurfaceSimulator::sent() const
{
    QMutexLocker locker(&m_mutex);
    return m_sent;
}

QByteArray SurfaceSimulator::touched() const
{
    QMutexLocker locker(&m_mutex);
    return m_touched;
}

void SurfaceSimulator::addWarning(const QString& caption, const QString& text)
{
    addLog(QStringLiteral("warning: %1 / %2").arg(caption, text));
}

void SurfaceSimulator::windowRequested(int display, int route, int previous)
{
    addLog(QStringLiteral("window %1 %2 %3").arg(display).arg(route).arg(previous));
}

// ---- Output ----------------------------------------------------------------------------------

int SurfaceSimulator::write(int length, const void* data)
{
    // A null or empty write is logged as an error, yet it returns 1 like any other write.
    if (!data || length < 1) {
        addError(QStringLiteral("empty message"));
        return 1;
    }
    const QByteArray message(static_cast<const char*>(data), length);
    {
        QMutexLocker locker(&m_mutex);
        // The raw bytes are kept even when decode refuses them, so written lists every write.
        m_written.append(message);
    }
    decode(message);
    return 1;
}

void SurfaceSimulator::decode(const QByteArray& message)
{
    // A write may hold several messages one after the other, each with its own status byte; a
    // receiver takes nothing else: no running status, no message cut short, no status byte where
    // a data byte belongs, no system exclusive without its end. A write with any of these is
    // refused whole, so that nothing of it changes what the surface shows.
    QList<QByteArray> messages;
    int at = 0;
    while (at < message.size()) {
        const uint8_t status = uint8_t(message[at]);
        // Example: 90 3C 7F 3D 7F stops at 3D, so even the valid first note changes nothing.
        if (status < 0x80)
            return addError(QStringLiteral("running status (a data byte where a status belongs): %1").arg(hex(message)));
        if (status == 0xF0) {
            // The search starts at this F0, and the message kept includes its F7.
            const qsizetype end = message.indexOf(char(0xF7), at);
            if (end < 0)
                return addError(QStringLiteral("system exclusive without F7: %1").arg(hex(message)));
            if (!DataBytes(message, at + 1, int(end)))
                return addError(QStringLiteral("system exclusive with a status byte before F7: %1").arg(hex(message)));
            messages.append(message.mid(at, end + 1 - at));
            at = int(end) + 1;
            continue;
        }
        // Status bytes F1 to FF are refused here; only F0 and 80..EF get past this point.
        if (status > 0xEF)
            return addError(QStringLiteral("neither system exclusive nor channel message: %1").arg(hex(message)));
        const int length = ChannelMessageLength(status);
        if (at + length > message.size())
            return addError(QStringLiteral("truncated channel message: %1").arg(hex(message)));
        if (!DataBytes(message, at + 1, at + length))
            return addError(QStringLiteral("channel message with a data byte above 7F: %1").arg(hex(message)));
        messages.append(message.mid(at, length));
        at += length;
    }
    // Messages are applied only after the whole write has been checked, which keeps a refused
    // write from changing anything.
    for (const QByteArray& one : messages) {
        if (uint8_t(one[0]) == 0xF0)
            decodeSystemExclusive(one);
        else
            decodeChannel(one);
    }
}

void SurfaceSimulator::decodeChannel(const QByteArray& message)
{
    const uint8_t status = uint8_t(message[0]);
    // A missing data byte reads as 0, as it does for the single data byte of a program change.
    const uint8_t data1 = message.size() > 1 ? uint8_t(message[1]) : 0;
    const uint8_t data2 = message.size() > 2 ? uint8_t(message[2]) : 0;
    // Only note status 90 exactly drives the LEDs; notes on other channels fall through to the
    // generic log line below.
    if (status == 0x90) {
        const int key = keyOfNote(data1);
        if (key < 0)
            return addLog(QStringLiteral("note %1 %2 (no key)").arg(int(data1), 2, 16, QLatin1Char('0')).arg(int(data2)));
        {
            QMutexLocker locker(&m_mutex);
            m_leds[size_t(key)] = data2;
        }
        // A level of 0 is logged as off, 7F as on and any other level as its number. m_leds keeps
        // the level itself.
        return addLog(QStringLiteral("LED %1 %2").arg(key).arg(data2 == 0      ? QStringLiteral("off")
                                                          : data2 == 0x7F ? QStringLiteral("on")
                                                                          : QString::number(int(data2))));
    }
    if ((status & 0xF0) == 0xE0) {
        const int fader = faderOfChannel(status & 0x0F);
        // The motor takes the top ten of the fourteen bits.
        const int position = ((data2 << 7) | data1) >> 4;
        // For data1 08 and data2 40, the position is 8200 >> 4 = 512. A channel with no fader is
        // only logged.
        if (fader < 0)
            return addLog(QStringLiteral("pitch bend on channel %1 (no fader)").arg(int(status & 0x0F)));
        {
            QMutexLocker locker(&m_mutex);
            m_motors[size_t(fader)] = position;
        }
        return addLog(QStringLiteral("fader %1 %2").arg(fader).arg(position));
    }
    addLog(QStringLiteral("channel message %1").arg(hex(message)));
}

void SurfaceSimulator::decodeSystemExclusive(const QByteArray& message)
{
    const bool surfaceHeader = startsWith(message, 0, kSurfaceHeader, 4);
    const bool lcdCommand = startsWith(message, 4, kLcdCommand, 2);
    if (surfaceHeader && lcdCommand)
        return decodeLcd(message);
    // A message with only one of the two patterns is treated as a broken LCD write rather than as
    // some other system exclusive.
    if (surfaceHeader || lcdCommand)
        return addError(QStringLiteral("LCD message with a wrong header: %1").arg(hex(message)));
    addLog(QStringLiteral("system exclusive %1").arg(hex(message)));
}

void SurfaceSimulator::decodeLcd(const QByteArray& message)
{
    // Header, command, address, at least one character, F7.
    if (message.size() < kLcdTextStart + 2)
        return addError(QStringLiteral("LCD message too short: %1").arg(hex(message)));
    // The address byte follows the four header bytes and the two command bytes.
    const int address = uint8_t(message[6]);
    // The text runs from byte 7 up to, but not including, the final F7, so a 9-byte message
    // carries one character.
    const QByteArray characters = message.mid(kLcdTextStart, message.size() - kLcdTextStart - 1);
    const int starts[2] = {m_layout.upperRowAddress, m_layout.lowerRowAddress};
    // The upper row is tried first, so if the two row ranges overlap, an address in both lands in
    // the upper row.
    for (int which = 0; which < 2; ++which) {
        const int offset = address - starts[which];
        if (offset < 0 || offset >= kRowLength)
            continue;
        // A text that would run past the end of its row is refused whole, and the row is left
        // unchanged.
        if (offset + characters.size() > kRowLength)
            return addError(QStringLiteral("LCD message running past its row: %1").arg(hex(message)));
        QByteArray shown;
        {
            QMutexLocker locker(&m_mutex);
            m_rows[size_t(which)].replace(offset, characters.size(), characters);
            shown = m_rows[size_t(which)];
        }
        // One multi-argument call: a text holding "%1" must not be taken for a place holder.
        return addLog(QStringLiteral("LCD %1 %2 \"%3\"")
                          .arg(which == 0 ? QStringLiteral("upper") : QStringLiteral("lower"),
                               QString::number(offset), QString::fromLatin1(characters)));
    }
    // Reached only when the address falls inside neither row.
    addError(QStringLiteral("LCD address %1 in neither row: %2").arg(address, 2, 16, QLatin1Char('0')).arg(hex(message)));
}

int SurfaceSimulator::keyOfNote(uint8_t note) const
{
    // The first matching entry wins, so a note listed twice maps to the lower key index;
    // faderOfChannel follows the same rule.
    const auto found = std::find(m_layout.keyNotes.begin(), m_layout.keyNotes.end(), note);
    return found == m_layout.keyNotes.end() ? -1 : int(found - m_layout.keyNotes.begin());
}

int SurfaceSimulator::faderOfChannel(uint8_t channel) const
{
    const auto found = std::find(m_layout.faderChannels.begin(), m_layout.faderChannels.end(), channel);
    return found == m_layout.faderChannels.end() ? -1 : int(found - m_layout.faderChannels.begin());
}

void SurfaceSimulator::addLog(const QString& line)
{
    QMutexLocker locker(&m_mutex);
    m_log.append(line);
}

void SurfaceSimulator::addError(const QString& line)
{
    QMutexLocker locker(&m_mutex);
    // Errors go into the log too, with a prefix, so the log keeps them in order with everything
    // else.
    m_errors.append(line);
    m_log.append(QStringLiteral("error: ") + line);
}

// ---- What the surface shows ------------------------------------------------------------------

uint8_t SurfaceSimulator::led(int key) const
{
    QMutexLocker locker(&m_mutex);
    // A key outside the list reads as 0, the same as off.
    return key >= 0 && key < int(m_leds.size()) ? m_leds[size_t(key)] : 0;
}

int SurfaceSimulator::motor(int fader) const
{
    QMutexLocker locker(&m_mutex);
    // The bounds come from kFaderCount, not from the layout's fader count; outside them the result
    // is -1.
    return fader >= 0 && fader < kFaderCount ? m_motors[size_t(fader)] : -1;
}

QByteArray SurfaceSimulator::row(int which) const
{
    QMutexLocker locker(&m_mutex);
    // Any index other than 0 or 1 gives an empty array.
    return which == 0 || which == 1 ? m_rows[size_t(which)] : QByteArray();
}

QList<QByteArray> SurfaceSimulator::written() const
{
    QMutexLocker locker(&m_mutex);
    return m_written;
}

QStringList SurfaceSimulator::log() const
{
    QMutexLocker locker(&m_mutex);
    return m_log;
}

QStringList SurfaceSimulator::logFrom(int from) const
{
    QMutexLocker locker(&m_mutex);
    // Given a log size saved earlier as from, this returns only the lines added since; a negative
    // from gives the whole log.
    return m_log.mid(std::max(from, 0));
}

QStringList SurfaceSimulator::errors() const
{
    QMutexLocker locker(&m_mutex);
    return m_errors;
}

QString SurfaceSimulator::text() const
{
    QMutexLocker locker(&m_mutex);
    // Draws both LCD rows inside a dashed frame. It then lists the indexes of keys whose LED is
    // nonzero ("lit: none" when there are none) and every motor position, with "-" for a motor not
    // yet set.
    const QString frame = QStringLiteral("+") + QString(kRowLength, QLatin1Char('-')) + QStringLiteral("+\n");
    QString out = frame;
    for (const QByteArray& row : m_rows)
        out += QLatin1Char('|') + QString::fromLatin1(row) + QStringLiteral("|\n");
    out += frame;
    QStringList lit;
    for (size_t key = 0; key < m_leds.size(); ++key) {
        if (m_leds[key] != 0)
            lit.append(QString::number(key));
    }
    out += QStringLiteral("lit:") + (lit.isEmpty() ? QStringLiteral(" none") : QLatin1Char(' ') + lit.join(QLatin1Char(' ')))
           + QLatin1Char('\n');
    QStringList motors;
    for (int position : m_motors)
        motors.append(position < 0 ? QStringLiteral("-") : QString::number(position));
    out += QStringLiteral("motors: ") + motors.join(QLatin1Char(' ')) + QLatin1Char('\n');
    return out;
}

// ---- The rest of the port ----------------------------------------------------------------------

int SurfaceSimulator::read(int, const void*, bool, bool)
{
    // Reading reports 0 and takes nothing; input reaches the memory through send instead.
    return 0;
}

QUuid SurfaceSimulator::portIdentity(int)
{
    return QUuid();
}

int SurfaceSimulator::selectPorts(const QUuid*, int)
{
    return 0;
}

void SurfaceSimulator::setReceiveChannelMessages(bool receive)
{
    QMutexLocker locker(&m_mutex);
    // The flag is only stored and reported back; decode does not look at it.
    m_receiveChannelMessages = receive;
}

bool SurfaceSimulator::receiveChannelMessages()
{
    QMutexLocker locker(&m_mutex);
    return m_receiveChannelMessages;
}
