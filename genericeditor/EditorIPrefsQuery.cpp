/*
 * Keeps the component's editor preferences as two integer-keyed maps under one mutex: values that
 * callers set, and defaults filled from a fixed table when the store is made. A read looks in the
 * values first and falls back to the defaults, so a set value hides its default without erasing
 * it. Saving copies the values under the lock and writes them after the lock is released. Loading
 * parses into a separate map through the bounded reader and swaps it in only when the whole map
 * was read. The user-interface streams go straight to the owner's server and answer failure when
 * the owner or the server is missing.
 */
#include "EditorIPrefsQuery.h"

#include "CUserInterfaceServer.h"
#include "CompIMPInitialise.h"
#include "TBoundedVariantReader.h"

#include <HostIdentifiers.h>
#include <ResultCodes.h>

#include <QDataStream>
#include <QMutexLocker>
#include <QUuid>

#include <iterator>

using namespace ResultCodes;

namespace {

// The creation defaults; the table ends at key -1.
const struct {
    int key;
    int value;
} kDefaults[] = {{0, 0}, {1, 1}, {2, 1}, {3, 1}, {4, 1}, {10, 1}, {-1, 0}};

// ---- Reading the stream form ---------------------------------------------------------------------
//
// The store reads its map itself, every value through the bounded reader: the value kinds the
// preferences hold, anything else refused as damaged.

// The map as Qt writes it: a 32-bit count, then each key and value.
bool readValues(QDataStream& stream, QMap<int, QVariant>& values)
{
    // A stream that has already failed reads nothing, so an earlier error is never hidden behind
    // an empty map.
    if (stream.status() != QDataStream::Ok)
        return false;
    quint32 count = 0;
    stream >> count;
    // The stated count reserves nothing: each entry must still be read from the stream, so a huge
    // count ends at the first read past the end.
    for (quint32 n = 0; n < count; ++n) {
        qint32 key = 0;
        stream >> key;
        QVariant value;
        // Checking the status here catches a key read past the end before the value reader runs;
        // only scalars and strings are accepted, so a container or geometry value fails the whole
        // load.
        if (stream.status() != QDataStream::Ok
            || !TBoundedVariantReader::readVariant(stream, value, TBoundedVariantReader::kScalars | TBoundedVariantReader::kStrings))
            return false;
        // A key that appears twice keeps its later value.
        values.insert(key, value);
    }
    return stream.status() == QDataStream::Ok;
}

} // namespace

EditorIPrefsQuery::EditorIPrefsQuery(CompIMPInitialise* owner)
    : m_pOwner(owner)
{
    // The values are still empty here, so every table key and both port keys receive a default.
    setDefaults();
}

// ---- Values and defaults -------------------------------------------------------------------------

QVariant EditorIPrefsQuery::getProperty(int key) const
{
    QMutexLocker lock(&m_mutex);
    const auto value = m_values.constFind(key);
    if (value != m_values.cend())
        return *value;
    // A key with neither a value nor a default gives an invalid variant.
    return m_defaults.value(key);
}

QUuid EditorIPrefsQuery::getGUID(bool output) const
{
    // Both port keys default to the null identifier's text, so with nothing set, or with text that
    // does not parse, this answers a null QUuid.
    return QUuid::fromString(getProperty(output ? kOutputPort : kInputPort).toString());
}

int32_t EditorIPrefsQuery::setProperty(int key, const QVariant& value)
{
    QMutexLocker lock(&m_mutex);
    // Replaces any earlier value without checking the key or the kind, and always answers success.
    m_values.insert(key, value);
    return kSuccess;
}

bool EditorIPrefsQuery::propertyValueAvailable(int key, QVariant* value) const
{
    QMutexLocker lock(&m_mutex);
    // Only set values count here: a key that has just a default answers false.
    const auto found = m_values.constFind(key);
    if (found == m_values.cend())
        return false;
    if (value)
        *value = *found;
    return true;
}

QVariant EditorIPrefsQuery::getDefault(int key) const
{
    QMutexLocker lock(&m_mutex);
    return m_defaults.value(key);
}

void EditorIPrefsQuery::setDefault(int key, const QVariant& value)
{
    QMutexLocker lock(&m_mutex);
    m_defaults.insert(key, value);
}

void EditorIPrefsQuery::setDefaults()
{
    QMutexLocker lock(&m_mutex);
    // The walk stops at the sentinel rather than the array's end, and never inserts the sentinel
    // itself; a key that is already set keeps whatever default it had.
    for (auto entry = std::begin(kDefaults); entry->key != -1; ++entry) {
        if (!m_values.contains(entry->key))
            m_defaults.insert(entry->key, entry->value);
    }
    const QString nullIdentifier = QUuid().toString();
    for (int key : {int(kInputPort), int(kOutputPort)}) {
        if (!m_values.contains(key))
            m_defaults.insert(key, nullIdentifier);
    }
}

// ---- The host ------------------------------------------------------------------------------------

int32_t EditorIPrefsQuery::getClientInfo(IMPClientInfo** info)
{
    if (!info)
        return kFailure;
    *info = nullptr;
    IUnknown* host = m_pOwner ? m_pOwner->host() : nullptr;
    if (!host)
        return kFailure;
    // The host's own answer is returned unchanged.
    return host->QueryInterface(CFUUIDGetUUIDBytes(IMPClientInfoInterfaceID()), reinterpret_cast<void**>(info));
}

// ---- The project stream --------------------------------------------------------------------------

int32_t EditorIPrefsQuery::writeToStream(QDataStream& stream)
{
    QMap<int, QVariant> values;
    {
        QMutexLocker lock(&m_mutex);
        // The lock covers only the copy, so a slow device never blocks the store's other users.
        values = m_values;
    }
    // Qt's map form is a count and then each key and value, which is what readValues parses.
    stream << values;
    return kSuccess;
}

int32_t EditorIPrefsQuery::readFromStream(QDataStream& stream)
{
    QMap<int, QVariant> values;
    // The stream is parsed before the lock is taken and into a local map, so a failure leaves the
    // values untouched.
    if (!readValues(stream, values))
        return kFailure;
    QMutexLocker lock(&m_mutex);
    // The old values leave in the local map and are freed after the lock is released; the defaults
    // are not changed by a load.
    m_values.swap(values);
    return kSuccess;
}

int32_t EditorIPrefsQuery::writeUIPrefsToStream(QDataStream& stream)
{
    CUserInterfaceServer* ui = m_pOwner ? m_pOwner->ui() : nullptr;
    return ui ? ui->CS_saveViaStream(stream) : kFailure;
}

int32_t EditorIPrefsQuery::readUIPrefsFromStream(QDataStream& stream)
{
    CUserInterfaceServer* ui = m_pOwner ? m_pOwner->ui() : nullptr;
    return ui ? ui->CS_loadViaStream(stream) : kFailure;
}
