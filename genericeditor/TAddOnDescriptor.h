#pragma once

#include <QDir>
#include <QLibrary>
#include <QList>
#include <QUuid>

#include <memory>

class IGenericEditorPluginInterface;

// One loaded add-on library with the add-on object its entry made. The class identifier is zero
// after loading until the user-interface server fills it from the add-on's editor descriptions.
// Deleting the descriptor gives the object's reference back and then unloads the library: in that
// order, since the object's code lives in the library.
struct TAddOnDescriptor {
    TAddOnDescriptor(std::unique_ptr<QLibrary> library, IGenericEditorPluginInterface* addOn, const QDir& folder);
    ~TAddOnDescriptor();

    TAddOnDescriptor(const TAddOnDescriptor&) = delete;
    TAddOnDescriptor& operator=(const TAddOnDescriptor&) = delete;

    QUuid classId;
    std::unique_ptr<QLibrary> library;
    // The one reference the entry returned.
    IGenericEditorPluginInterface* addOn;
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

// Gives a library object up: QLibrary keeps a library loaded after its object is deleted unless it
// is unloaded first.
void unloadLibrary(std::unique_ptr<QLibrary>& library);
