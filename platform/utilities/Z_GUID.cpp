/*
 * Converts to and from QUuid through its RFC 4122 byte order, which matches the member's byte
 * layout, so the round trip keeps all 16 bytes. Equality compares those raw bytes.
 */
#include "Z_GUID.h"

#include <QByteArray>

#include <cstring>

Z_GUID::Z_GUID(const QUuid& uuid)
{
    const QByteArray raw = uuid.toRfc4122();
    std::memcpy(m_bytes.bytes, raw.constData(), sizeof m_bytes.bytes);
}

QUuid Z_GUID::toQUuid() const
{
    return QUuid::fromRfc4122(
        QByteArrayView(reinterpret_cast<const char*>(m_bytes.bytes), qsizetype(sizeof m_bytes.bytes)));
}

bool operator==(const Z_GUID& a, const Z_GUID& b)
{
    return std::memcmp(a.m_bytes.bytes, b.m_bytes.bytes, sizeof a.m_bytes.bytes) == 0;
}
