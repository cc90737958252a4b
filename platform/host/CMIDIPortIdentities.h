#pragma once

#include "IMIDIBackend.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QUuid>
#include <QVector>

#include <cstdint>

// Identifiers and numbers for the ports of a MIDI system that names its ports only by text and
// position (the ALSA sequencer as RtMidi lists it: "client:port client-number:port-number"). A
// port's identifier is made from its direction, its name without the trailing numbers and how many
// ports of that name came before it in the listing, so it survives a restart and a renumbering of
// the system's clients, and two identical interfaces still differ. Numbers start at 1 per
// direction and stay with their identifier for the life of the object, so a number the host
// handed out never moves to another port. The ports of the host's own client are left out.
class CMIDIPortIdentities {
public:
    // One port of a listing: what the host shows, and where the system listed it.
    struct Listed {
        IMIDIBackend::Port port;
        // Its position and text in the listing it came from.
        unsigned index = 0;
        QString text;
    };

    // `ownClient`: the client name every object of the host registers under.
    explicit CMIDIPortIdentities(const QString& ownClient);

    // One direction's listing in the system's order (client, then port number).
    QVector<Listed> identify(bool output, const QStringList& listing);

    // The listed text without its trailing "client:port" numbers.
    static QString portName(const QString& listed);
    static QUuid identifierOf(bool output, const QString& name, int occurrence);

private:
    QString m_ownPrefix;
    QHash<QUuid, uint32_t> m_numbers[2]; // input, output
    uint32_t m_lastNumber[2] = {0, 0};
};
