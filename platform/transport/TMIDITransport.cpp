#include "TMIDITransport.h"

#include <IMIDIPortAccessor.h>
#include <NS_Utilities.h>
#include <ResultCodes.h>

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QUuid>
#include <QVector>

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <cstring>

namespace {

// The name part of a port text "number;name"; a text without the number is the name itself.
QString nameOf(const QString& portText)
{
    const qsizetype separator = portText.indexOf(QLatin1Char(';'));
    return separator < 0 ? portText : portText.mid(separator + 1);
}

// Where a port text "number;name" stands in the host's list: its number; after every number for a
// text without one.
qint64 placeOf(const QString& portText)
{
    const qsizetype separator = portText.indexOf(QLatin1Char(';'));
    bool ok = false;
    const qint64 number = separator < 0 ? -1 : QStringView(portText).left(separator).toLongLong(&ok);
    return ok && number >= 0 ? number : std::numeric_limits<qint64>::max();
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
    // The map is ordered by identifier, which means nothing to a user; the host numbers its ports
    // in the order it lists them, and the list keeps that order (texts without a number last).
    QVector<QMap<QUuid, QString>::const_iterator> order;
    order.reserve(plugs.size());
    for (auto it = plugs.cbegin(); it != plugs.cend(); ++it)
        order.append(it);
    std::stable_sort(order.begin(), order.end(),
                     [](const auto& a, const auto& b) { return placeOf(a.value()) < placeOf(b.value()); });
    auto* ports = static_cast<TMIDIPortRecord*>(std::calloc(size_t(plugs.size()), sizeof(TMIDIPortRecord)));
    if (!ports)
        return ResultCodes::kFailure;
    result->ports = ports;
    for (const auto& it : order) {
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
