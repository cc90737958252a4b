#pragma once

#include <IPrefsQuery.h>

#include <QMap>
#include <QMutex>
#include <QVariant>

class CompIMPInitialise;

// The component's editor preferences, lent to the memory API with every port proxy: integer keys
// to values over defaults set at creation, the values saved and loaded as a map with the host
// project, the window layout passed on to the user-interface server. One per component, owned by
// it. The dialogs use it on the GUI thread and the project save and load on the host's thread, so
// every operation holds the store's own lock, and the stream operations work on copies.
class EditorIPrefsQuery : public IPrefsQuery {
public:
    explicit EditorIPrefsQuery(CompIMPInitialise* owner);

    QVariant getProperty(int key) const override;
    QUuid getGUID(bool output) const override;
    int32_t setProperty(int key, const QVariant& value) override;
    int32_t getClientInfo(IMPClientInfo** info) override;
    int32_t writeToStream(QDataStream& stream) override;
    // Only a whole map replaces the values: a stream that ends inside it, or holds what the store
    // cannot read, leaves every value as it was and answers 0x80000008.
    int32_t readFromStream(QDataStream& stream) override;
    int32_t writeUIPrefsToStream(QDataStream& stream) override;
    int32_t readUIPrefsFromStream(QDataStream& stream) override;

    // Whether `key` is set; its value into `value` when that is not null.
    bool propertyValueAvailable(int key, QVariant* value) const;
    // The default of `key`, or an invalid variant.
    QVariant getDefault(int key) const;
    void setDefault(int key, const QVariant& value);
    // The creation defaults, for every key that is not set.
    void setDefaults();

private:
    mutable QMutex m_mutex;
    QMap<int, QVariant> m_values;
    QMap<int, QVariant> m_defaults;
    // Not counted: the owner outlives its preferences.
    CompIMPInitialise* m_pOwner;
};
