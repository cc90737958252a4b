#pragma once

#include <QUuid>
#include <QVariant>

#include <cstdint>

class IMPClientInfo;
class QDataStream;

// The editor preferences the host component lends with each port proxy: integer keys to values,
// with defaults for keys never set, saved and loaded with the host project. The dialogs use it on
// the GUI thread and the project save and load on the host's thread, so the component's store
// guards itself. The order of the operations is a binding contract with the other libraries.
class IPrefsQuery {
public:
    // Keys the memory API and the setup dialog share.
    enum Key : int {
        kDeviceNumber = 0,
        kInputPort = 8,
        kOutputPort = 9,
        kInputPortName = 11,
        kOutputPortName = 12,
        kRemoteInputPort = 512,
        kRemoteOutputPort = 513,
        kRemoteInputPortName = 514,
        kRemoteOutputPortName = 515,
        kDumpTransmitInterval = 516,
        kPresetVoicesPresent = 518,
        kMidiChannel = 519,
    };

    // The stored value of `key`, else its default, else an invalid variant.
    virtual QVariant getProperty(int key) const = 0;
    // The identifier of preference 9 (output true) or 8 (output false).
    virtual QUuid getGUID(bool output) const = 0;
    // Stores the value, replacing any earlier one; answers 0.
    virtual int32_t setProperty(int key, const QVariant& value) = 0;
    // The host's client information; 0x80000008 when it cannot be had.
    virtual int32_t getClientInfo(IMPClientInfo** info) = 0;
    // The stored values (not the defaults) as a map on the stream; answers 0.
    virtual int32_t writeToStream(QDataStream& stream) = 0;
    // Replaces the stored values by the map read; answers 0. A map that cannot be read whole
    // replaces nothing and answers 0x80000008.
    virtual int32_t readFromStream(QDataStream& stream) = 0;
    // The editor window layout, through the host component's user-interface server.
    virtual int32_t writeUIPrefsToStream(QDataStream& stream) = 0;
    virtual int32_t readUIPrefsFromStream(QDataStream& stream) = 0;
    virtual ~IPrefsQuery() = default;
};
