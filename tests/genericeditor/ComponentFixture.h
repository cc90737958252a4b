#pragma once

#include "FakeHost.h"
#include "FakeMemAPIFactory.h"
#include "TempModuleDir.h"

#include <CAppServer.h>
#include <CompIMPInitialise.h>
#include <HostIdentifiers.h>
#include <NS_Utilities.h>

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>

#include <functional>

// A component made through the plug-in's factory with the fake memory-API factory behind it, its
// module folder in a temporary product tree. Every test ends with no component left: the fixture
// serves the GUI thread until the application server is given back.
class ComponentTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_previousFactory = CompIMPInitialise::setMemAPIFactory(&FakeMemAPIFactory::entry);
        QString bundle = QString::fromLatin1(CompIMPInitialise::kBundleIdentifier);
        NS_Utilities::setModuleFolderOverride(bundle, m_product.filePath(QStringLiteral("component")));
        QDir().mkpath(m_product.filePath(QStringLiteral("component")));
    }
    void TearDown() override
    {
        EXPECT_TRUE(pumpEventsUntil([] { return CAppServer::referenceCount() == 0; }));
        NS_Utilities::setModuleFolderOverride(QString::fromLatin1(CompIMPInitialise::kBundleIdentifier), QString());
        CompIMPInitialise::setMemAPIFactory(m_previousFactory);
    }

    static CompIMPInitialise* asComponent(IUnknown* unknown)
    {
        return dynamic_cast<CompIMPInitialise*>(unknown);
    }
    CompIMPInitialise* makeComponent()
    {
        CompIMPInitialise* component = asComponent(MyFactoryFunction(kCFAllocatorDefault, IMPInitialiseInterfaceID()));
        EXPECT_NE(component, nullptr);
        return component;
    }
    // The host's final release, timed.
    static std::function<void()> releaseTimed(IUnknown* unknown, qint64* elapsed)
    {
        return [unknown, elapsed] {
            QElapsedTimer clock;
            clock.start();
            unknown->Release();
            *elapsed = clock.elapsed();
        };
    }
    // Releases on the GUI thread and serves it until the component is gone.
    static void releaseAndWait(IUnknown* unknown)
    {
        unknown->Release();
        EXPECT_TRUE(pumpEventsUntil([] { return CAppServer::referenceCount() == 0; }));
    }

    FakeMemAPIFactory m_factory;
    TempModuleDir m_product;
    CompIMPInitialise::MemAPIFactoryFunction m_previousFactory = nullptr;
};
