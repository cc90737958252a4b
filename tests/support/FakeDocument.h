#pragma once

#include <TDocuSaveLoad.h>

#include <QObject>

// The memory API's document as the component sees it: only its dirty state does anything. A test
// hands it to FakeMemAPI::setQtObject.
class FakeDocument : public QObject, public NS_Utilities::TDocuSaveLoad {
public:
    QString DSL_moduleName() override { return {}; }
    bool DSL_newSession() override { return false; }
    int32_t DSL_saveViaStream(QDataStream&) override { return 0; }
    int32_t DSL_loadViaStream(QDataStream&) override { return 0; }
    void DSL_eraseCurrentDocument() override {}
    void DSL_updateDocumentStatus() override {}
    QString DSL_hostAppName() override { return {}; }
};
