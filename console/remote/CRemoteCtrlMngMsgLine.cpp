#include "CRemoteCtrlMng.h"

#include "DefinitionText.h"

#include <QMutexLocker>

namespace {

constexpr uint8_t kNoteOn = 0x90;

} // namespace

void CRemoteCtrlMng::SendMsg(QString line)
{
    QMutexLocker locker(&m_lock);
    const QList<QByteArray> fields = DefinitionText::Fields(line.toLatin1(), ",\n");
    if (fields.size() < 2)
        return;
    const int count = DefinitionText::Decimal(fields[0]);
    const QByteArray bytes = DefinitionText::HexPairs(fields[1].trimmed());
    // A line promising more bytes than it holds is sent as nothing rather than padded.
    if (count < 3 || count > bytes.size())
        return;
    if (count > 3)
        return SendLongMessage(bytes.constData(), count);
    const uint8_t status = uint8_t(bytes[0]);
    SendChMessage(status, uint8_t(bytes[1]), uint8_t(bytes[2]));
    // The LEDs that init and window lines light are kept like those the manager lights itself.
    if (status == kNoteOn)
        SetLedStatus(uint8_t(bytes[1]), uint8_t(bytes[2]));
}

void CRemoteCtrlMng::SendInitMsg()
{
    QMutexLocker locker(&m_lock);
    for (const QString& line : m_initMessages)
        SendMsg(line);
}
