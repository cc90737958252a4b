// One fixture add-on library: it logs its loading and unloading and every call its add-on object
// receives. Built several times, the entry chosen at build time: FIXTURE_ENTRY_VALID makes an
// add-on with two editors, FIXTURE_ENTRY_NULL returns null, FIXTURE_ENTRY_NONE exports no entry.

#include "FixtureAddOnBase.h"

#include <IEditorExtensions.h>
#include <ResultCodes.h>

#include <QUuid>
#include <QWidget>

using namespace ResultCodes;

namespace {

// GP_editorCount reports this count, and GP_inforamtion accepts only indexes 1 through 2.
constexpr int kEditors = 2;

// A file-scope object whose constructor runs when the library is loaded and whose destructor runs
// when it is unloaded, so the log shows both events under the library's file name.
struct LibraryMarker {
    LibraryMarker()
        : name(fixtureLibraryFile())
    {
        AddOnLog::record(name, nullptr, QStringLiteral("loaded"));
    }
    ~LibraryMarker() { AddOnLog::record(name, nullptr, QStringLiteral("unloaded")); }
    QString name;
};
LibraryMarker s_library;

class FixtureEditor : public FixtureEditorBase {
public:
    using FixtureEditorBase::FixtureEditorBase;

    // Returning kNotImplemented tells the host this editor has nothing to execute.
    int32_t EX_postInitialize(IMemAPI*) override { return kSuccess; }
    int32_t EX_execute() override { return kNotImplemented; }
};

class FixtureAddOn : public LoggingFixtureAddOn {
public:
    FixtureAddOn() { log(QStringLiteral("created")); }

    uint32_t Release() override
    {
        // Logged first: the last Release ends the object.
        log(QStringLiteral("Release"));
        return CGenericEditorAddOn::Release();
    }

    int GP_editorCount(int32_t* status) override
    {
        clearStatus(status);
        return kEditors;
    }
    TGP_Information* GP_inforamtion(int index, int32_t* status) override
    {
        clearStatus(status);
        // Any other index sets kInvalidArgument and gives null; for example, index 3 or index 0.
        if (index < 1 || index > kEditors) {
            if (status)
                *status = kInvalidArgument;
            return nullptr;
        }
        TGP_Information* information = newInformation();
        // A name-based UUID depends only on the library's file name, so both editors of a library
        // share one class, and a test can compute the same id from that name.
        information->classId = QUuid::createUuidV5(QUuid(), s_library.name);
        information->entryName = new QString(QStringLiteral("Editor %1").arg(index));
        information->menuPath = new QString(QStringLiteral("Fixtures[/]%1 %2").arg(s_library.name).arg(index));
        return information;
    }
    QWidget* GP_create(int, int32_t* status) override
    {
        clearStatus(status);
        // The instance number is ignored; the editor keeps this add-on as its owner for EX_module.
        return new FixtureEditor(this);
    }
    IEditorExtensions* GP_extension(QWidget* editor, int32_t* status) override
    {
        clearStatus(status);
        return dynamic_cast<IEditorExtensions*>(editor);
    }

protected:
    // Protected so the object is ended only through Release; the "destroyed" entry follows the
    // logged final Release.
    ~FixtureAddOn() override { log(QStringLiteral("destroyed")); }
    const QString& libraryName() const override { return s_library.name; }
};

} // namespace

#if defined(FIXTURE_ENTRY_VALID)
// Only the FIXTURE_ENTRY_VALID build exports this entry. It logs the new object's address, which
// the add-on's later log entries carry as their object, so a test can tie them together.
extern "C" IGenericEditorPluginInterface* pirel_vorn_xpq_factory()
{
    auto* addOn = new FixtureAddOn;
    AddOnLog::record(s_library.name, nullptr, QStringLiteral("factory"), {number(addOn)});
    return addOn;
}
#elif defined(FIXTURE_ENTRY_NULL)
// The FIXTURE_ENTRY_NULL build still logs the call but hands back no add-on; FIXTURE_ENTRY_NONE
// defines neither entry.
extern "C" IGenericEditorPluginInterface* pirel_vorn_xpq_factory()
{
    AddOnLog::record(s_library.name, nullptr, QStringLiteral("factory"));
    return nullptr;
}
#endif
