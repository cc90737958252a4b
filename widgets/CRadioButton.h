#pragma once

#include <TMemProxy.h>

#include <QPixmap>
#include <QRadioButton>
#include <QString>

#include <cstdint>

class QTimer;

// A radio button bound to one parameter that selects one value of it: on while the parameter holds
// its on value, and picking it writes that value. It switches itself on but never off; an
// exclusive button group switches the others off. It draws itself from separate on, off and
// pressed images or from a strip of those rows, else with the style's radio look.
class CRadioButton : public QRadioButton, public TMemProxy {
    Q_OBJECT
    Q_PROPERTY(QPixmap offState READ offState WRITE setOffState)
    Q_PROPERTY(QPixmap trackingState READ trackingState WRITE setTrackingState)
    Q_PROPERTY(QPixmap onState READ onState WRITE setOnState)
    Q_PROPERTY(int onValue READ onValue WRITE setOnValue)
    Q_PROPERTY(int clickDelay READ clickDelay WRITE setClickDelay)
    Q_PROPERTY(QPixmap combinedImage READ combinedImage WRITE setCombinedImage)
    Q_PROPERTY(int nSubImages READ nSubImages WRITE setnSubImages)
    Q_PROPERTY(QString namedAddress READ namedAddress WRITE setNamedAddress)
    Q_PROPERTY(bool undoEnable READ isUndoEnable WRITE setUndoEnable)
    Q_PROPERTY(int numDefaultKind READ numDefaultKind WRITE setNumDefaultKind)
public:
    CRadioButton(QWidget* parent, const char* name);
    ~CRadioButton() override;

    void connectMemAPI() override;
    QString namedAddress() const override;
    bool isUndoEnable() const override;
    int numDefaultKind() const override;

    QPixmap offState() const { return m_off; }
    QPixmap trackingState() const { return m_tracking; }
    QPixmap onState() const { return m_on; }
    int onValue() const { return m_onValue; }
    int clickDelay() const { return m_clickDelay; }
    QPixmap combinedImage() const { return m_combined; }
    int nSubImages() const { return m_subImages; }
    bool isPressed() const { return m_pressed != 0; }

public slots:
    void process(const Q_UINT8* data, int operation, Q_UINT32 extra) override;
    void setNamedAddress(const QString& address) override;
    void setUndoEnable(bool enable) override;
    void setNumDefaultKind(int kind) override;
    void setOffState(const QPixmap& picture);
    void setTrackingState(const QPixmap& picture);
    void setOnState(const QPixmap& picture);
    void setOnValue(int value);
    void setClickDelay(int milliseconds);
    void setCombinedImage(const QPixmap& strip);
    void setnSubImages(int rows);
    void handleStateChanged(int state);

protected slots:
    void clickDelayDone();

signals:
    // Qt 3's numbers: 0 off, 1 no change, 2 on.
    void stateChanged(int state);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool hitButton(const QPoint& pos) const override;
    void paintEvent(QPaintEvent* event) override;

private:
    QPixmap m_off;
    QPixmap m_tracking;
    QPixmap m_on;
    QPixmap m_combined;
    int32_t m_subImages = 0;
    int32_t m_onValue = 0;
    int32_t m_pressed = 0;
    QTimer* m_clickTimer = nullptr;
    int32_t m_clickDelay = 100;
};
