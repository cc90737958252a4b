#pragma once

// What the fixture add-ons share: the file name of the library their code was loaded from, an
// add-on base that logs the calls every fixture answers alike, and an editor base that knows the
// add-on that made it. All of it has internal linkage, so
// each fixture library keeps its own copy and logs under its own name.

#include <AddOnLog.h>
#include <CGenericEditorAddOn.h>
#include <IEditorExtensions.h>
#include <ResultCodes.h>

#include <QFileInfo>
#include <QString>
#include <QWidget>

#include <dlfcn.h>

namespace {

QString fixtureLibraryFile()
{
    Dl_info info{};
    if (!dladdr(reinterpret_cast<void*>(&fixtureLibraryFile), &info) || !info.dli_fname)
        return QString();
    return QFileInfo(QString::fromLocal8Bit(info.dli_fname)).fileName();
}

quintptr number(const void* pointer)
{
    return quintptr(pointer);
}

class LoggingFixtureAddOn : public CGenericEditorAddOn {
public:
    int32_t GP_initialize(IMemAPI* api, IClientServices* services) override
    {
        m_pAPI = api;
        log(QStringLiteral("GP_initialize"), {number(api), number(services)});
        return ResultCodes::kSuccess;
    }
    int32_t GP_terminate() override
    {
        log(QStringLiteral("GP_terminate"));
        return ResultCodes::kSuccess;
    }
    int32_t GP_uiEvent(unsigned event) override
    {
        log(QStringLiteral("GP_uiEvent"), {quintptr(event)});
        return ResultCodes::kSuccess;
    }

protected:
    // The name the library logs under.
    virtual const QString& libraryName() const = 0;
    void log(const QString& call, const QList<quintptr>& arguments = {}) const
    {
        AddOnLog::record(libraryName(), this, call, arguments);
    }

    // The memory API GP_initialize gave.
    IMemAPI* m_pAPI = nullptr;
};

// An editor widget of a fixture add-on; it keeps no private data.
class FixtureEditorBase : public QWidget, public IEditorExtensions {
public:
    explicit FixtureEditorBase(IGenericEditorPluginInterface* owner)
        : m_pOwner(owner)
    {
    }

    int32_t ppd_save(QVariant*) override { return ResultCodes::kSuccess; }
    int32_t ppd_load(const QVariant*) override { return ResultCodes::kSuccess; }
    int32_t EX_module(IGenericEditorPluginInterface** owner) override
    {
        if (!owner)
            return ResultCodes::kFailure;
        *owner = m_pOwner;
        return ResultCodes::kSuccess;
    }

protected:
    IGenericEditorPluginInterface* m_pOwner;
};

} // namespace
