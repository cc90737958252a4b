/*
 * Reads and writes one parameter's copy-and-paste record on the QDataStream that process()'s data
 * pointer carries.
 */
#include "TParamInfo.h"

#include "TMemProxy.h"

#include <QDataStream>

QDataStream* paramInfoStream(const uint8_t* data)
{
    return data ? reinterpret_cast<QDataStream*>(const_cast<uint8_t*>(data)) : nullptr;
}

TParamInfoReader::TParamInfoReader(QDataStream* stream)
{
    if (!stream || stream->status() != QDataStream::Ok)
        return;
    // Read into locals so that a record cut short, which leaves the status not Ok, changes no
    // field and stays invalid.
    qint16 e = 0, p = 0, c = 0, t = 0;
    qint32 v = 0;
    *stream >> e >> p >> c >> v >> t;
    if (stream->status() != QDataStream::Ok)
        return;
    element = e;
    parameter = p;
    channel = c;
    value = v;
    tag = t;
    valid = true;
}

TParamInfoWriter::TParamInfoWriter(TMemProxy& proxy, int value, QDataStream* stream, short tag)
{
    if (!stream)
        return;
    *stream << qint16(proxy.element) << qint16(proxy.parameter) << qint16(proxy.channel) << qint32(value)
            << qint16(tag);
}
