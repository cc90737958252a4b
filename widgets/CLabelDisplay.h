#pragma once

#include <QColor>
#include <QLabel>
#include <QPixmap>
#include <QString>

namespace NS_Utilities {
class CNumEdit;
}
class QPainter;

// A text label drawn from a kept face picture: an optional strip of background images (one row per
// state), a focus highlight (a tint towards the focus colour or inverse colours), an alternative
// display that replaces the text for a while, and typed numeric entry on double-click. It holds no
// parameter; the windows set its text.
class CLabelDisplay : public QLabel {
    Q_OBJECT
    Q_PROPERTY(QColor focusColor READ focusColor WRITE setFocusColor)
    Q_PROPERTY(int nSubImages READ nSubImages WRITE setnSubImages)
    Q_PROPERTY(QPixmap combinedImage READ combinedImage WRITE setcombinedImage)
    Q_PROPERTY(bool inverseColorOnFocus READ inverseColorOnFocus WRITE setInverseColorOnFocus)
    Q_PROPERTY(bool editable READ editable WRITE setEditable)
    Q_PROPERTY(QString editFormat READ editFormat WRITE setEditFormat)
    Q_PROPERTY(bool greyOnDisable READ greyOnDisable WRITE setGreyOnDisable)
public:
    // How long the alternative display stays after its end is asked for.
    static constexpr int kAltDisplayHoldMs = 700;

    CLabelDisplay(QWidget* parent, const char* name);
    ~CLabelDisplay() override;

    QColor focusColor() const { return m_focusColor; }
    int nSubImages() const { return m_nSubImages; }
    QPixmap combinedImage() const { return m_combinedImage; }
    bool inverseColorOnFocus() const { return m_inverseColorOnFocus; }
    bool editable() const { return m_editable; }
    QString editFormat() const { return m_editFormat; }
    bool greyOnDisable() const { return m_greyOnDisable; }

    // Rebuilds the face; QWidget::setFont is not virtual, so this applies when called on the label.
    void setFont(const QFont& font);
    // The face as it was last built (null before the first rebuild).
    QPixmap face() const { return m_face; }

public slots:
    void setEditable(bool on);
    void setEditFormat(const QString& format);
    void setnSubImages(int count);
    void altDisplayBegin();
    void altDisplayEnd();
    void handle_altDisplayEnd();
    void setText(const QString& text);
    virtual void setTextNoUnit(const QString& text);
    void setFocusColor(const QColor& colour);
    void setcombinedImage(const QPixmap& image);
    void setInverseColorOnFocus(bool on);
    void setGreyOnDisable(bool on);
    void acceptNum(double number);

signals:
    void valueChanged(double number);

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    // Paints the face: strip cell or fill, focus highlight, then the text.
    virtual void repaintScreenPrimitive(QPainter& painter);
    void updateErasePixmap();

private:
    QString& currentSlot() { return m_altDepth > 0 ? m_altText : m_normalText; }
    void drawText(QPainter& painter, const QColor& colour);

    int32_t m_altDepth = 0;
    QString m_normalText;
    QString m_altText;
    int32_t m_textSet = 0;
    QColor m_focusColor;
    QPixmap m_combinedImage;
    int32_t m_nSubImages = 1;
    bool m_inverseColorOnFocus = false;
    bool m_editable = false;
    NS_Utilities::CNumEdit* m_numEdit = nullptr;
    QString m_editFormat;
    bool m_greyOnDisable = false;
    QPixmap m_face;
};
