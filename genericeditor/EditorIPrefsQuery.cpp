#include "EditorIPrefsQuery.h"

#include "ForwardCall.h"

EditorIPrefsQuery::EditorIPrefsQuery(CompIMPInitialise* owner)
    : m_pOwner(owner)
{
}

QVariant EditorIPrefsQuery::getProperty(int) const
{
    return QVariant();
}

QUuid EditorIPrefsQuery::getGUID(bool) const
{
    return QUuid();
}

int32_t EditorIPrefsQuery::setProperty(int, const QVariant&)
{
    return forwardCall();
}

int32_t EditorIPrefsQuery::getClientInfo(IMPClientInfo** info)
{
    return forwardCall(info);
}

int32_t EditorIPrefsQuery::writeToStream(QDataStream&)
{
    return forwardCall();
}

int32_t EditorIPrefsQuery::readFromStream(QDataStream&)
{
    return forwardCall();
}

int32_t EditorIPrefsQuery::writeUIPrefsToStream(QDataStream&)
{
    return forwardCall();
}

int32_t EditorIPrefsQuery::readUIPrefsFromStream(QDataStream&)
{
    return forwardCall();
}
