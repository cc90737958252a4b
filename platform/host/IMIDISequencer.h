#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

// A MIDI system that knows its ports by text and position and connects the host to one port per
// object (the ALSA sequencer through RtMidi). None of it is thread-safe: its owner makes every
// call under one lock of its own, except that an input handler runs on the system's thread.
class IMIDISequencer {
public:
    // Bytes that arrived on an opened input: a whole message as the system framed it. Runs on the
    // system's own thread; it must only queue.
    using InputHandler = std::function<void(const QByteArray& bytes)>;

    // One opened port. Destroying it closes it; for an input, no handler call runs after that.
    class Connection {
    public:
        virtual ~Connection() = default;
        // Sends one whole message at once; false when the system refused it. Inputs send nothing.
        virtual bool send(const QByteArray& message) = 0;
    };

    virtual ~IMIDISequencer() = default;

    // The name the system shows for every object of this host; ports listed under it are ours.
    virtual QString clientName() const = 0;
    // The texts of one direction's ports in the system's order (inputs: ports others write to us
    // through, that is their readable ports). False when the system could not be asked.
    virtual bool list(bool output, QStringList* texts) = 0;
    // Opens the port listed at `index` under `text`, our own end named `ownPort`, and subscribes
    // to it; null when the system refused it or `index` no longer lists `text`.
    virtual std::unique_ptr<Connection> open(bool output, unsigned index, const QString& text,
                                             const QString& ownPort, InputHandler input) = 0;
};
