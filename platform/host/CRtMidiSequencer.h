#pragma once

#include "IMIDISequencer.h"

#include <memory>

class RtMidiIn;
class RtMidiOut;

// The ALSA sequencer through RtMidi (its ALSA API named, so it never tries JACK). Each RtMidi
// object is a client of the sequencer named "vorn-host": one of each kind lists the ports, and
// every opened port has an object of its own. RtMidi's errors reach an error callback set on every
// object and become answers (a refused open, a failed send, a line on standard error); no RtMidi
// exception leaves this class.
class CRtMidiSequencer : public IMIDISequencer {
public:
    // Null with "no ALSA sequencer" in `message` when the sequencer cannot be opened.
    static std::unique_ptr<IMIDISequencer> open(QString* message);
    ~CRtMidiSequencer() override;

    QString clientName() const override;
    bool list(bool output, QStringList* texts) override;
    std::unique_ptr<Connection> open(bool output, unsigned index, const QString& text, const QString& ownPort,
                                     InputHandler input) override;

private:
    CRtMidiSequencer();

    // Set by the error callback of the listing objects.
    bool m_failed = false;
    std::unique_ptr<RtMidiIn> m_inputs;
    std::unique_ptr<RtMidiOut> m_outputs;
};

// The module's entry, looked up by this name when the ALSA backend is opened: what
// CRtMidiSequencer::open answers, handed over to the caller (null with `message` set).
extern "C" IMIDISequencer* vorn_open_alsa_sequencer(QString* message);
