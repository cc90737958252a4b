#pragma once

#include "RecordingProxyWidget.h"
#include "ShippedMemAPI.h"

#include <TMemProxyBasic.h>

#include <gtest/gtest.h>

#include <QApplication>
#include <QTemporaryDir>

#include <memory>

// The real object on the shipped data, with the application it needs (one per test).
class ShippedMemAPITest : public ::testing::Test {
protected:
    ShippedMemAPITest() = default;
    // On the module tree that `prepare` writes into a folder of the test's own instead; it answers
    // that folder, or an empty text when it could not write the tree.
    explicit ShippedMemAPITest(QString (*prepare)(const QTemporaryDir& folder))
        : core(std::make_unique<ShippedMemAPI>(prepare(m_tree)))
    {
    }

    void SetUp() override { ASSERT_TRUE(core->ready()); }

    // Registers `proxy` as the observer of (element, parameter, channel), as binding does.
    void observe(RecordingProxyWidget& proxy, int element, int parameter, int channel)
    {
        uint32_t key = 0;
        ASSERT_TRUE(TMemProxyBasic::makeObserverKey(element, parameter, channel, &key));
        ASSERT_EQ(0, core->api()->MAPI_registerObserver(&proxy, key, nullptr));
    }

    // Returns once the worker has delivered every notice queued before the call: a notice for an
    // address nobody else observes goes behind them, twice, because a delivery round may queue
    // the multi map's changes for the next one.
    void flushWorker()
    {
        for (int round = 1; round <= 2; ++round) {
            m_sentinel.clearCalls();
            core->api()->trigerMemAPITask(kSentinelElement, 0, 0);
            ASSERT_TRUE(m_sentinel.waitForCalls(1));
        }
    }

    int m_argc = 1;
    char m_name[5] = "test";
    char* m_argv[2] = {m_name, nullptr};
    QApplication app{m_argc, m_argv};
    QTemporaryDir m_tree;
    std::unique_ptr<ShippedMemAPI> core = std::make_unique<ShippedMemAPI>(QStringLiteral(VORN_DATA_DIR));

private:
    // An element no map holds.
    static constexpr int kSentinelElement = 0x3FF;
    RecordingProxyWidget m_sentinel;
    bool m_sentinelObserving = [this] {
        uint32_t key = 0;
        TMemProxyBasic::makeObserverKey(kSentinelElement, 0, 0, &key);
        core->api()->MAPI_registerObserver(&m_sentinel, key, nullptr);
        return true;
    }();
};
