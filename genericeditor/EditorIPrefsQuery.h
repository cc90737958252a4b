#pragma once

#include <IPrefsQuery.h>

class CompIMPInitialise;

// The component's editor preferences, lent to the memory API with every port proxy. One per
// component, owned by it. Every operation is a forward call so far.
class EditorIPrefsQuery : public IPrefsQuery {
public:
    explicit EditorIPrefsQuery(CompIMPInitialise* owner);

    QVariant getProperty(int key) const override;
    QUuid getGUID(bool output) const override;
    int32_t setProperty(int key, const QVariant& value) override;
    int32_t getClientInfo(IMPClientInfo** info) override;
    int32_t writeToStream(QDataStream& stream) override;
    int32_t readFromStream(QDataStream& stream) override;
    int32_t writeUIPrefsToStream(QDataStream& stream) override;
    int32_t readUIPrefsFromStream(QDataStream& stream) override;

private:
    // Not counted: the owner outlives its preferences.
    CompIMPInitialise* m_pOwner;
};
