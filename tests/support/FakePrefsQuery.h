#pragma once

#include <IPrefsQuery.h>
#include <ResultCodes.h>

#include <QByteArray>
#include <QDataStream>
#include <QMap>
#include <QUuid>
#include <QVariant>

#include <functional>

// The host component's preference store without a host: integer keys to values over the defaults
// the component sets at creation, the values as a map on a data stream, and a window layout of its
// own (a byte string) where the component would ask its user-interface server.
class FakePrefsQuery : public IPrefsQuery {
public:
    FakePrefsQuery()
    {
        for (int key : {1, 2, 3, 4, 10})
            defaults[key] = 1;
        defaults[kDeviceNumber] = 0;
        defaults[kInputPort] = QUuid().toString();
        defaults[kOutputPort] = QUuid().toString();
    }

    QVariant getProperty(int key) const override
    {
        if (values.contains(key))
            return values.value(key);
        return defaults.value(key);
    }
    QUuid getGUID(bool output) const override
    {
        return QUuid::fromString(getProperty(output ? kOutputPort : kInputPort).toString());
    }
    int32_t setProperty(int key, const QVariant& value) override
    {
        if (beforeSet)
            beforeSet(key);
        values[key] = value;
        return ResultCodes::kSuccess;
    }
    int32_t getClientInfo(IMPClientInfo** info) override
    {
        if (info)
            *info = nullptr;
        return ResultCodes::kFailure;
    }
    int32_t writeToStream(QDataStream& stream) override
    {
        stream << values;
        if (afterWrite)
            afterWrite();
        return writeResult;
    }
    // A map that cannot be read whole replaces nothing.
    int32_t readFromStream(QDataStream& stream) override
    {
        QMap<int, QVariant> read;
        stream >> read;
        if (stream.status() != QDataStream::Ok)
            return ResultCodes::kFailure;
        values = read;
        return ResultCodes::kSuccess;
    }
    int32_t writeUIPrefsToStream(QDataStream& stream) override
    {
        stream << layout;
        return ResultCodes::kSuccess;
    }
    int32_t readUIPrefsFromStream(QDataStream& stream) override
    {
        stream >> layout;
        ++layoutReads;
        return ResultCodes::kSuccess;
    }

    QMap<int, QVariant> values;
    QMap<int, QVariant> defaults;
    // The window layout the store writes and reads after the memory image.
    QByteArray layout;
    int layoutReads = 0;
    // Runs once writeToStream has written the values.
    std::function<void()> afterWrite;
    // Runs as setProperty begins, on the caller's thread, with the key about to be set.
    std::function<void(int key)> beforeSet;
    // What writeToStream answers.
    int32_t writeResult = ResultCodes::kSuccess;
};
