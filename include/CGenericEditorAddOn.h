#pragma once

#include <IGenericEditorPluginInterface.h>
#include <NS_Utilities.h>
#include <ResultCodes.h>

#include <QKeySequence>
#include <QString>

#include <cstdint>

// The base of every add-on object. It keeps the component-object rules (a count that starts at 1
// and changes only by interlocked adds, IUnknown and the add-on interface answered with the object
// itself, the last Release destroying it; add-ons are never aggregated), the two operations an
// add-on may keep (the raw description is the description; no sub identifiers), and the records:
// a new one with the contract's defaults, freed by GP_releaseInformation. It is compiled into each
// add-on, so a record is always freed by the library that made it.
class CGenericEditorAddOn : public IGenericEditorPluginInterface {
public:
    int32_t QueryInterface(CFUUIDBytes interfaceId, void** out) override
    {
        if (!out)
            return ResultCodes::kNoInterface;
        if (isInterface(interfaceId, IUnknownInterfaceID()) || isInterface(interfaceId, IGenericEditorPluginInterfaceID())) {
            AddRef();
            *out = static_cast<IGenericEditorPluginInterface*>(this);
            return ResultCodes::kSuccess;
        }
        *out = nullptr;
        return ResultCodes::kNoInterface;
    }
    uint32_t AddRef() override { return uint32_t(InterlockedExchangeAdd(&m_cRef, 1) + 1); }
    uint32_t Release() override
    {
        const int32_t count = InterlockedExchangeAdd(&m_cRef, -1) - 1;
        if (count == 0)
            delete this;
        return uint32_t(count);
    }

    TGP_Information* GP_rawInformation(int index, int32_t* status) override { return GP_inforamtion(index, status); }
    int32_t GP_selectSubId(QWidget*, int) override { return ResultCodes::kNotImplemented; }
    int32_t GP_releaseInformation(TGP_Information* information) override
    {
        if (!information)
            return ResultCodes::kFailure;
        delete information->entryName;
        delete information->accelerator;
        delete information->menuPath;
        delete information;
        return ResultCodes::kSuccess;
    }

protected:
    CGenericEditorAddOn() = default;
    ~CGenericEditorAddOn() override = default;

    CGenericEditorAddOn(const CGenericEditorAddOn&) = delete;
    CGenericEditorAddOn& operator=(const CGenericEditorAddOn&) = delete;

    // A new record with the defaults, for GP_releaseInformation to free.
    static TGP_Information* newInformation() { return new TGP_Information; }
    // An add-on stores success in a caller's status before anything else.
    static void clearStatus(int32_t* status)
    {
        if (status)
            *status = ResultCodes::kSuccess;
    }

private:
    int32_t m_cRef = 1;
};
