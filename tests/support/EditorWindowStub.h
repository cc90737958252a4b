#pragma once

#include <IEditorExtensions.h>
#include <ResultCodes.h>

#include <QWidget>

// An editor window as the widgets see it: a widget carrying IEditorExtensions, with the "channel"
// property the windows bind by. Its operations do nothing.
class EditorWindowStub : public QWidget, public IEditorExtensions {
    Q_OBJECT
    Q_PROPERTY(int channel READ channel WRITE setChannel)
public:
    explicit EditorWindowStub(QWidget* parent = nullptr)
        : QWidget(parent)
    {
    }

    int channel() const { return m_channel; }
    void setChannel(int channel) { m_channel = channel; }

    int32_t ppd_save(QVariant*) override { return ResultCodes::kSuccess; }
    int32_t ppd_load(const QVariant*) override { return ResultCodes::kSuccess; }
    int32_t EX_postInitialize(IMemAPI*) override { return ResultCodes::kSuccess; }
    int32_t EX_execute() override { return ResultCodes::kNotImplemented; }
    int32_t EX_module(IGenericEditorPluginInterface**) override { return ResultCodes::kFailure; }

private:
    int m_channel = 0;
};
