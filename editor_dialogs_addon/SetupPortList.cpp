/*
 * Wraps one direction's port list from the transport library for the setup dialog's port boxes.
 * Each entry is read by index as a Qt identifier and text. The C-allocated array and names are
 * freed when the wrapper goes.
 */
#include "SetupPortList.h"

#include <NS_Utilities.h>

#include <QByteArray>

#include <cstdlib>
#include <cstring>

SetupPortList::SetupPortList(IMIDIPortAccessor* accessor, bool output)
{
    if (accessor)
        TMIDITransport::MIDIPorts(accessor, output, &m_list);
}

SetupPortList::SetupPortList(const TMIDIPortList& list)
    : m_list(list)
{
}

SetupPortList::~SetupPortList()
{
    // A list without an array has no names to free; free on the null array itself does nothing, so
    // an empty list passes through unharmed.
    for (uint32_t i = 0; m_list.ports && i < m_list.count; ++i)
        std::free(m_list.ports[i].name);
    std::free(m_list.ports);
    m_list = {0, nullptr};
}

QUuid SetupPortList::identifier(uint32_t index) const
{
    return QUuid::fromRfc4122(QByteArrayView(m_list.ports[index].identifier, sizeof(m_list.ports[index].identifier)));
}

QString SetupPortList::name(uint32_t index) const
{
    const char16_t* text = m_list.ports[index].name;
    // A null name yields a null QString, not an empty one; the length is counted up to the
    // terminating zero.
    return text ? QString::fromUtf16(text, NS_Utilities::wideStrLen(reinterpret_cast<const uint16_t*>(text))) : QString();
}

bool SetupPortList::matches(uint32_t index, const QUuid& id) const
{
    const QByteArray bytes = id.toRfc4122();
    return std::memcmp(m_list.ports[index].identifier, bytes.constData(), sizeof(m_list.ports[index].identifier)) == 0;
}
