#pragma once

#include <IMIDIBackend.h>

#include <QString>

#include <memory>

class SimulatedInstrument;

// The simulated instrument as the host's MIDI system: one port per direction, both named
// "PIREL-VORN (simulated)" under fixed identifiers. What is sent on the output goes into the
// instrument; its answers come back on the input through the host's input queue and MIDI thread,
// like any backend's input, from the instrument's own thread.
class InstrumentMIDIBackend : public IMIDIBackend {
public:
    static const QUuid kInput;
    static const QUuid kOutput;
    static constexpr uint32_t kPortNumber = 1;

    // Builds the instrument from `moduleFolder` (the process's module folder when empty); null
    // with the reason in `message` when its image could not be built from the data there.
    static std::shared_ptr<InstrumentMIDIBackend> create(const QString& moduleFolder, QString* message);
    // Starts an instrument as create() builds it and returns at once: without a folder its image
    // is built on its own thread meanwhile. Start it once the application object exists.
    static std::shared_ptr<InstrumentMIDIBackend> start(const QString& moduleFolder);
    // Waits until the image is built; false with the reason in `message` when it could not be
    // built from the data.
    bool ready(QString* message) const;
    // Stops the answers first, so none reaches a listener that is going away.
    ~InstrumentMIDIBackend() override;

    // Names the instrument's ports in the stored settings ("InGuid", "OutGuid") when neither
    // names a port yet, so an editor without port preferences finds it; settings that already
    // name a port are left as they are. True when it wrote them.
    static bool nameInStoredSettings();

    QVector<Port> ports(bool output) const override;
    bool send(uint32_t number, const QByteArray& message) override;

    SimulatedInstrument& instrument() { return *m_instrument; }

private:
    InstrumentMIDIBackend(std::unique_ptr<SimulatedInstrument> instrument, const QString& moduleFolder);

    std::unique_ptr<SimulatedInstrument> m_instrument;
    QString m_moduleFolder;
};
