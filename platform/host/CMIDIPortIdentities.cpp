#include "CMIDIPortIdentities.h"

#include <QRegularExpression>

namespace {

// The namespace of every port identifier this host makes from a name.
const QUuid kPortNamespace{0x3f0c4d7e, 0x8a51, 0x4b9e, 0x9d, 0x26, 0x61, 0x0b, 0xe4, 0x7c, 0x52, 0x93};

} // namespace

CMIDIPortIdentities::CMIDIPortIdentities(const QString& ownClient)
    : m_ownPrefix(ownClient + QLatin1Char(':'))
{
}

QString CMIDIPortIdentities::portName(const QString& listed)
{
    // Only the last " digits:digits" goes: a client or port name may hold colons and digits too.
    static const QRegularExpression kTrailingNumbers(QStringLiteral(" \\d+:\\d+$"));
    QString name = listed;
    name.remove(kTrailingNumbers);
    return name;
}

QUuid CMIDIPortIdentities::identifierOf(bool output, const QString& name, int occurrence)
{
    // The name goes last, so no name can make the text of another direction or occurrence.
    return QUuid::createUuidV5(kPortNamespace, QStringLiteral("%1\n%2\n%3")
                                                   .arg(output ? QLatin1String("output") : QLatin1String("input"))
                                                   .arg(occurrence)
                                                   .arg(name));
}

QVector<CMIDIPortIdentities::Listed> CMIDIPortIdentities::identify(bool output, const QStringList& listing)
{
    const int direction = output ? 1 : 0;
    QVector<Listed> ports;
    QHash<QString, int> seen;
    for (int i = 0; i < listing.size(); ++i) {
        const QString& text = listing.at(i);
        // Our own ports (one per opened port) are not ports of the system, and leaving them out
        // before counting keeps opening one from shifting another port's occurrence.
        if (text.startsWith(m_ownPrefix))
            continue;
        Listed listed;
        listed.index = unsigned(i);
        listed.text = text;
        listed.port.name = portName(text);
        listed.port.identifier = identifierOf(output, listed.port.name, seen[listed.port.name]++);
        uint32_t& number = m_numbers[direction][listed.port.identifier];
        if (number == 0)
            number = ++m_lastNumber[direction];
        listed.port.number = number;
        ports.append(listed);
    }
    return ports;
}
