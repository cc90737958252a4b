#pragma once

#include <TMIDIProxyInOut.h>

#include <QByteArray>
#include <QList>
#include <QMutex>
#include <QObject>
#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <vector>

class CRemoteCtrlMng;
class CSynthMemory;
class IMemAPI;

// The ZK9's side of the surface port: what a person pressing keys, moving faders and turning
// encoders sends, and what the surface makes of every message written to it (LEDs, motor
// positions, the two LCD rows). It knows only the surface's layout.
//
// Set it as port 1 of the multi map. Its input goes to the memory image (parseRemoteControl,
// keeping the touched address) or, once connected to a memory-API object, end to end through
// MAPI_readMIDIFromPort(1, ...). Writes may come from any thread.
class SurfaceSimulator : public QObject, public TMIDIProxyInOut {
    Q_OBJECT

public:
    static constexpr int kRowLength = 55;
    static constexpr int kFaderCount = 9;

    // What the surface is made of: note per key index, channel per fader (strips, then the
    // master), id per encoder, and the address of each LCD row's first character.
    struct Layout {
        std::vector<uint8_t> keyNotes;
        std::vector<uint8_t> faderChannels;
        std::vector<uint8_t> encoderIds;
        uint8_t upperRowAddress = 0x00;
        uint8_t lowerRowAddress = 0x40;
    };
    // 61 keys on notes 0 to 60, faders on channels 0 to 8, encoders 0 to 7, rows at 00 and 40.
    static Layout defaultLayout();
    // The layout that the manager's definition describes: its key notes, the channels of its
    // faders, its encoder ids and the row addresses of its first LCD cell (the default rows when
    // it has none).
    static Layout layoutOf(const CRemoteCtrlMng& manager);

    explicit SurfaceSimulator(const Layout& layout = defaultLayout());
    ~SurfaceSimulator() override;

    // Another surface: the new layout with every LED dark. Call it while nothing writes to or
    // presses on the surface (before the manager sends its start).
    void setLayout(const Layout& layout);

    // Where the surface's messages go: the memory image, or end to end through the object.
    void connectMemory(CSynthMemory* memory);
    void connectMemAPI(IMemAPI* api);
    // Keeps the window requests of the manager beside the decoded messages.
    void watch(CRemoteCtrlMng* manager);

    // ---- What a person does ----
    void press(int key);
    void release(int key);
    // The 10-bit position as the pitch bend the fader sends.
    void moveFader(int fader, int position);
    // Clockwise for positive steps; split into the step sizes the encoder sends.
    void turn(int encoder, int steps);
    void send(const QByteArray& bytes);

    // Every message the surface sent, in order.
    QList<QByteArray> sent() const;
    // The address the last input touched (element, channel, parameter); empty when none. Only
    // kept when the input went to the memory image.
    QByteArray touched() const;

    // A warning box, kept beside the decoded messages (the command-line simulator's reporter).
    void addWarning(const QString& caption, const QString& text);

    // ---- What the surface shows ----
    // LED value per key index.
    uint8_t led(int key) const;
    // Motor position per fader, 10 bits; -1 until the fader was driven.
    int motor(int fader) const;
    // An LCD row as shown (0 upper, 1 lower).
    QByteArray row(int which) const;
    // Every message written to the surface, in order.
    QList<QByteArray> written() const;
    // Every decoded message, window request and warning, in order.
    QStringList log() const;
    // Messages the surface could not take.
    QStringList errors() const;
    // The log lines that came after the first `from`.
    QStringList logFrom(int from) const;
    // The surface as text: both rows framed, the lit keys, the nine motor positions.
    QString text() const;

    // ---- TMIDIProxyInOut ----
    int read(int length, const void* data, bool sysex, bool channelMessage) override;
    int write(int length, const void* data) override;
    QUuid portIdentity(int direction) override;
    int selectPorts(const QUuid* identifiers, int index) override;
    void setReceiveChannelMessages(bool receive) override;
    bool receiveChannelMessages() override;

private slots:
    void windowRequested(int display, int route, int previous);

private:
    void deliver(const QByteArray& message);
    void decode(const QByteArray& message);
    void decodeChannel(const QByteArray& message);
    void decodeSystemExclusive(const QByteArray& message);
    void decodeLcd(const QByteArray& message);
    int keyOfNote(uint8_t note) const;
    int faderOfChannel(uint8_t channel) const;
    void addLog(const QString& line);
    void addError(const QString& line);

    Layout m_layout;
    mutable QMutex m_mutex;
    CSynthMemory* m_memory = nullptr;
    IMemAPI* m_api = nullptr;
    std::vector<uint8_t> m_leds;
    std::array<int, kFaderCount> m_motors;
    std::array<QByteArray, 2> m_rows;
    QList<QByteArray> m_written;
    QList<QByteArray> m_sent;
    QStringList m_log;
    QStringList m_errors;
    QByteArray m_touched;
    bool m_receiveChannelMessages = false;
};
