// The dialogs add-on loaded into a process that holds the core already, as the component loads
// it: nothing the core exports may stand in for the add-on's own objects.

#include "ShippedMemAPI.h"

#include <CGenericEditorAddOn.h>
#include <IClientServices.h>

#include <QLibrary>

#include <gtest/gtest.h>

TEST(DialogsAddOnLoad, DialogsAddOn_LoadsBesideTheCoreAndDescribesItsEditors)
{
    // The real core, loaded and running before the add-on comes.
    ShippedMemAPI core(QStringLiteral(VORN_DATA_DIR));
    ASSERT_TRUE(core.ready());

    QLibrary library(QStringLiteral(VORN_DIALOGS_ADDON_FILE));
    ASSERT_TRUE(library.load()) << library.errorString().toStdString();
    auto entry = reinterpret_cast<GP_FactoryFunction>(library.resolve(kGP_FactoryEntry));
    ASSERT_NE(entry, nullptr);
    IGenericEditorPluginInterface* addOn = entry();
    ASSERT_NE(addOn, nullptr);

    int32_t status = -1;
    EXPECT_EQ(addOn->GP_editorCount(&status), 50);
    TGP_Information* record = addOn->GP_inforamtion(4, &status);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->classId, QUuid(QStringLiteral("{1ACA2154-5EFA-4154-8CF4-10A8B1B8720F}")));
    ASSERT_NE(record->menuPath, nullptr);
    EXPECT_EQ(*record->menuPath, QStringLiteral("&Setup[/]Receive Multi Bulk"));
    EXPECT_EQ(addOn->GP_releaseInformation(record), 0);
    EXPECT_EQ(addOn->Release(), 0u);
}
