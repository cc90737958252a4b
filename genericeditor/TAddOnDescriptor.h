#pragma once

#include <QDir>
#include <QLibrary>
#include <QList>
#include <QUuid>

#include <memory>

// One loaded add-on library. The class identifier is zero after loading until the user-interface
// server fills it from the add-on's editor descriptions. Deleting the descriptor unloads the
// library.
struct TAddOnDescriptor {
    QUuid classId;
    std::unique_ptr<QLibrary> library;
    // The folder that holds the library file.
    QDir folder;
};

// The component's add-on list, in the order the scan found them; it deletes its descriptors. The
// flag tells whether the add-ons have been initialised (they are, once, per component).
class TAddOnList {
public:
    TAddOnList() = default;
    ~TAddOnList() { qDeleteAll(m_descriptors); }

    TAddOnList(const TAddOnList&) = delete;
    TAddOnList& operator=(const TAddOnList&) = delete;

    const QList<TAddOnDescriptor*>& descriptors() const { return m_descriptors; }
    // Takes the descriptor over.
    void append(TAddOnDescriptor* descriptor) { m_descriptors.append(descriptor); }

    bool initialised() const { return m_initialised; }
    void setInitialised(bool initialised) { m_initialised = initialised; }

private:
    QList<TAddOnDescriptor*> m_descriptors;
    bool m_initialised = false;
};
