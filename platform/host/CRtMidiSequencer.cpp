#include "CRtMidiSequencer.h"

#include <RtMidi.h>

#include <QtGlobal>

#include <exception>
#include <string>
#include <vector>

namespace {

const char kClient[] = "vorn-host";

// RtMidi calls this instead of throwing once it is set, on the thread of the call that failed;
// `userData` is the flag of the object that failed.
void onError(RtMidiError::Type type, const std::string& text, void* userData)
{
    qWarning("MIDI (ALSA): %s", text.c_str());
    if (type != RtMidiError::WARNING && type != RtMidiError::DEBUG_WARNING)
        *static_cast<bool*>(userData) = true;
}

// A send reports even a warning as a failure: RtMidi opens the sequencer without blocking and
// calls a message the sequencer refused (its buffer full, the port gone) a warning.
void onSendError(RtMidiError::Type type, const std::string& text, void* userData)
{
    qWarning("MIDI (ALSA): %s", text.c_str());
    if (type != RtMidiError::DEBUG_WARNING)
        *static_cast<bool*>(userData) = true;
}

class OutputConnection : public IMIDISequencer::Connection {
public:
    OutputConnection()
        : m_out(RtMidi::LINUX_ALSA, kClient)
    {
        m_out.setErrorCallback(&onError, &m_failed);
    }

    bool open(unsigned index, const std::string& text, const std::string& ownPort)
    {
        // The listing may have moved since it was read: open only the port it named.
        if (m_out.getPortName(index) != text)
            return false;
        m_out.openPort(index, ownPort);
        return !m_failed && m_out.isPortOpen();
    }

    bool send(const QByteArray& message) override
    {
        if (message.isEmpty())
            return false;
        m_failed = false;
        m_out.setErrorCallback(&onSendError, &m_failed);
        m_out.sendMessage(reinterpret_cast<const unsigned char*>(message.constData()), size_t(message.size()));
        m_out.setErrorCallback(&onError, &m_failed);
        return !m_failed;
    }

private:
    bool m_failed = false;
    RtMidiOut m_out;
};

class InputConnection : public IMIDISequencer::Connection {
public:
    explicit InputConnection(IMIDISequencer::InputHandler handler)
        : m_handler(std::move(handler))
        , m_in(RtMidi::LINUX_ALSA, kClient)
    {
        m_in.setErrorCallback(&onError, &m_failed);
        // Keeps system exclusive; drops timing clock and active sensing.
        m_in.ignoreTypes(false, true, true);
        m_in.setCallback(&InputConnection::onInput, this);
    }

    bool open(unsigned index, const std::string& text, const std::string& ownPort)
    {
        if (m_in.getPortName(index) != text)
            return false;
        m_in.openPort(index, ownPort);
        return !m_failed && m_in.isPortOpen();
    }

    bool send(const QByteArray&) override { return false; }

private:
    // On RtMidi's input thread: only a copy into the host's queue. Closing the port (the object's
    // destructor) joins that thread, so no call follows the end of this object.
    static void onInput(double, std::vector<unsigned char>* message, void* userData)
    {
        if (!message || message->empty())
            return;
        auto* self = static_cast<InputConnection*>(userData);
        self->m_handler(QByteArray(reinterpret_cast<const char*>(message->data()), qsizetype(message->size())));
    }

    IMIDISequencer::InputHandler m_handler;
    bool m_failed = false;
    RtMidiIn m_in;
};

} // namespace

CRtMidiSequencer::CRtMidiSequencer() = default;
CRtMidiSequencer::~CRtMidiSequencer() = default;

std::unique_ptr<IMIDISequencer> CRtMidiSequencer::open(QString* message)
{
    std::unique_ptr<CRtMidiSequencer> sequencer(new CRtMidiSequencer);
    try {
        // Without a sequencer device RtMidi's constructor throws (no error callback is set yet).
        sequencer->m_inputs = std::make_unique<RtMidiIn>(RtMidi::LINUX_ALSA, kClient);
        sequencer->m_outputs = std::make_unique<RtMidiOut>(RtMidi::LINUX_ALSA, kClient);
    } catch (const std::exception&) {
        sequencer.reset();
    }
    if (sequencer && (sequencer->m_inputs->getCurrentApi() != RtMidi::LINUX_ALSA
                      || sequencer->m_outputs->getCurrentApi() != RtMidi::LINUX_ALSA))
        sequencer.reset();
    if (!sequencer) {
        if (message)
            *message = QStringLiteral("no ALSA sequencer");
        return nullptr;
    }
    sequencer->m_inputs->setErrorCallback(&onError, &sequencer->m_failed);
    sequencer->m_outputs->setErrorCallback(&onError, &sequencer->m_failed);
    return sequencer;
}

QString CRtMidiSequencer::clientName() const
{
    return QString::fromLatin1(kClient);
}

bool CRtMidiSequencer::list(bool output, QStringList* texts)
{
    m_failed = false;
    RtMidi& lister = output ? static_cast<RtMidi&>(*m_outputs) : static_cast<RtMidi&>(*m_inputs);
    const unsigned count = lister.getPortCount();
    for (unsigned i = 0; i < count; ++i) {
        const std::string text = lister.getPortName(i);
        // An empty name: the port went while it was listed; the next look sees the list whole.
        if (text.empty() || m_failed)
            return false;
        texts->append(QString::fromStdString(text));
    }
    return !m_failed;
}

std::unique_ptr<IMIDISequencer::Connection> CRtMidiSequencer::open(bool output, unsigned index, const QString& text,
                                                                   const QString& ownPort, InputHandler input)
{
    try {
        if (output) {
            auto connection = std::make_unique<OutputConnection>();
            if (connection->open(index, text.toStdString(), ownPort.toStdString()))
                return connection;
        } else {
            auto connection = std::make_unique<InputConnection>(std::move(input));
            if (connection->open(index, text.toStdString(), ownPort.toStdString()))
                return connection;
        }
    } catch (const std::exception& error) {
        // A new client for the port could not be made.
        qWarning("MIDI (ALSA): %s", error.what());
    }
    return nullptr;
}

extern "C" Q_DECL_EXPORT IMIDISequencer* vorn_open_alsa_sequencer(QString* message)
{
    return CRtMidiSequencer::open(message).release();
}
