#include "TMIDITransport.h"

#include <IMIDIPortAccessor.h>
#include <NS_Utilities.h>
#include <ResultCodes.h>

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QUuid>

#include <cstdlib>
#include <cstring>

namespace {

// The name part of a port text "number;name"; a text without the number is the name itself.
QString nameOf(const QString& portText)
{
    const qsizetype separator = portText.indexOf(QLatin1Char(';'));
    return separator < 0 ? portText : portText.mid(separator + 1);
}

} // namespace

int32_t TMIDITransport::MIDIPorts(IMIDIPortAccessor* accessor, bool output, void* list)
{
    auto* result = static_cast<TMIDIPortList*>(list);
    if (!result)
        return ResultCodes::kInvalidArgument;
    result->count = 0;
    result->ports = nullptr;
    if (!accessor)
        return ResultCodes::kFailure;

    const QMap<QUuid, QString> plugs = accessor->plugs(output);
    if (plugs.isEmpty())
        return ResultCodes::kSuccess;
    auto* ports = static_cast<TMIDIPortRecord*>(std::calloc(size_t(plugs.size()), sizeof(TMIDIPortRecord)));
    if (!ports)
        return ResultCodes::kFailure;
    result->ports = ports;
    for (auto it = plugs.cbegin(); it != plugs.cend(); ++it) {
        TMIDIPortRecord& record = ports[result->count];
        const QByteArray identifier = it.key().toRfc4122();
        std::memcpy(record.identifier, identifier.constData(), sizeof(record.identifier));
        record.name = reinterpret_cast<char16_t*>(CreateOLEString(nameOf(it.value())));
        ++result->count;
        if (!record.name) {
            FreePorts(result);
            return ResultCodes::kFailure;
        }
    }
    return ResultCodes::kSuccess;
}

void TMIDITransport::FreePorts(void* list)
{
    auto* ports = static_cast<TMIDIPortList*>(list);
    if (!ports)
        return;
    for (uint32_t i = 0; ports->ports && i < ports->count; ++i)
        std::free(ports->ports[i].name);
    std::free(ports->ports);
    ports->count = 0;
    ports->ports = nullptr;
}
