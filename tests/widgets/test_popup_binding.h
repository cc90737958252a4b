#pragma once

#include "BindWidgets.h"
#include "EditorWindowStub.h"
#include "FakeMemAPI.h"

#include <gtest/gtest.h>

#include <QList>
#include <QString>

// A part-mode selector of part 3 in an editor window on the test double; the parameter runs from
// `lowest` to lowest + 15. Shared by the pop-up and the pull-down tests.
class ModeBindingTest : public ::testing::Test {
protected:
    static constexpr int kElement = 0x40;
    static constexpr int kParameter = 7;
    static constexpr int kChannel = 3;
    static QString address() { return QStringLiteral("FEkMixPart/kPartPartMode"); }

    ModeBindingTest()
    {
        IMemAPI::TSingleAddress single;
        single.element = kElement;
        single.parameter = kParameter;
        single.channel = kChannel;
        api.addresses.insert(address(), single);
        setLowest(0);
        window.resize(300, 120);
    }

    void setLowest(int lowest) { api.setRange(kElement, kParameter, kChannel, lowest, lowest + 15); }
    void bind() { bindWidgets(api, &window, kChannel); }
    void store(int value) { api.setValue(kElement, kParameter, kChannel, value); }
    // The stored value changes and the widget hears of it.
    void report(TMemProxy& widget, int value)
    {
        store(value);
        widget.process(nullptr, 0, 0);
    }
    QList<int> written() const
    {
        QList<int> values;
        for (const auto& w : api.writes)
            values.append(w.value);
        return values;
    }

    FakeMemAPI api;
    EditorWindowStub window;
};
