#pragma once

#include <TMemProxy.h>

#include <QFrame>
#include <QPixmap>
#include <QString>

#include <climits>
#include <cstdint>

class QPainter;

// Shows one row of a vertical image strip chosen by a parameter: the value itself picks the row,
// or, in comparison mode, row 1 for the reference value and row 0 for any other. It can write a
// value to its parameter, and announces clicks with its channel.
class StateDisplayWidget : public QFrame, public TMemProxy {
    Q_OBJECT
    Q_PROPERTY(bool booleanLogic READ booleanLogic WRITE setBooleanLogic)
    Q_PROPERTY(int cmpValue READ cmpValue WRITE setCmpValue)
    Q_PROPERTY(QString namedAddress READ namedAddress WRITE setNamedAddress)
    Q_PROPERTY(bool undoEnable READ isUndoEnable WRITE setUndoEnable)
    Q_PROPERTY(int numDefaultKind READ numDefaultKind WRITE setNumDefaultKind)
    Q_PROPERTY(QPixmap combinedImage READ combinedImage WRITE setCombinedImage)
    Q_PROPERTY(int nSubImages READ nSubImages WRITE setnSubImages)
public:
    // The stored value before the first one is shown.
    static constexpr int32_t kNoValue = INT32_MIN + 1;

    StateDisplayWidget(QWidget* parent, const char* name);
    ~StateDisplayWidget() override;

    void connectMemAPI() override;
    QString namedAddress() const override;
    bool isUndoEnable() const override;
    int numDefaultKind() const override;

    bool booleanLogic() const { return m_booleanLogic; }
    int cmpValue() const { return m_cmpValue; }
    QPixmap combinedImage() const { return m_combined; }
    int nSubImages() const { return m_subImages; }
    int value() const { return m_value; }
    // The strip row for `value` (-1 without rows).
    int pixmapId(int value) const;
    void repaintScreenPrimitive(QPainter& painter);
    // Installs `picture` as the face, or rebuilds the face when it is null.
    void updateErasePixmap(QPixmap* picture);
    QPixmap erasePixmap() const { return m_face; }

public slots:
    void process(const Q_UINT8* data, int operation, Q_UINT32 extra) override;
    void setNamedAddress(const QString& address) override;
    void setUndoEnable(bool enable) override;
    void setNumDefaultKind(int kind) override;
    void setValue(int value);
    // Writes `value` to the parameter; the picture changes when it comes back.
    void setValueFromData(int value);
    void setBooleanLogic(bool on);
    void setCmpValue(int value);
    void setCombinedImage(const QPixmap& strip);
    void setnSubImages(int rows);

signals:
    // The absolute channel of the widget.
    void clicked(int channel);

protected:
    bool event(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    int32_t m_cmpValue = 0;
    bool m_booleanLogic = false;
    uint8_t m_subImages = 1;
    QPixmap m_combined;
    int32_t m_value = kNoValue;
    int32_t m_pressed = 0;
    QPixmap m_face;
};
