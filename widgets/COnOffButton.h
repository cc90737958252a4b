#pragma once

#include <TMemProxy.h>

#include <QColor>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QString>

#include <cstdint>

class CSimpleNotifier;
class TCachedData;
class QPainter;
class QTimer;

// The parameter-bound two-state button of the editor windows. Its whole look comes from one image
// strip: rows of on, off and optionally pressed and disabled images, columns of categories of
// which one is shown. On stands for one value of the parameter (1, or clip value - 1), off for 0.
// Buttons of one name may share their cut images through an enclosing window's TCacheServer.
class COnOffButton : public QPushButton, public TMemProxy {
    Q_OBJECT
    Q_PROPERTY(bool invertedLogic READ invertedLogic WRITE setInvertedLogic)
    Q_PROPERTY(int boolClipValue READ boolClipValue WRITE setBoolClipValue)
    Q_PROPERTY(bool hasOffState READ hasOffState WRITE setHasOffState)
    Q_PROPERTY(bool disabledUI READ disabledUI WRITE setDisabledUI)
    Q_PROPERTY(bool disableAutoHide READ disableAutoHide WRITE setDisableAutoHide)
    Q_PROPERTY(bool hasDisableImage READ hasDisableImage WRITE setHasDisableImage)
    Q_PROPERTY(bool useTrackingImage READ useTrackingImage WRITE setUseTrackingImage)
    Q_PROPERTY(TOnOffStateTrigger offStateTrigger READ offStateTrigger WRITE setOffStateTrigger)
    Q_PROPERTY(TOnOffStateTrigger onStateTrigger READ onStateTrigger WRITE setOnStateTrigger)
    Q_PROPERTY(QString namedAddress READ namedAddress WRITE setNamedAddress)
    Q_PROPERTY(bool undoEnable READ isUndoEnable WRITE setUndoEnable)
    Q_PROPERTY(int numDefaultKind READ numDefaultKind WRITE setNumDefaultKind)
    Q_PROPERTY(QPixmap combinedImage READ combinedImage WRITE setCombinedImage)
    Q_PROPERTY(int nSubImages READ nSubImages WRITE setnSubImages)
    Q_PROPERTY(int nImageCategories READ nImageCategories WRITE setnImageCategories)
    Q_PROPERTY(QColor focusColor READ focusColor WRITE setFocusColor)
    Q_PROPERTY(QPixmap pixmap READ pixmap WRITE setPixmap)
    Q_PROPERTY(bool imagesSwapped READ imagesSwapped WRITE setimagesSwapped)
public:
    // When the button changes state: as the mouse button comes up over it, or as it goes down.
    enum TOnOffStateTrigger { buttonRelease = 0, buttonPush = 1 };
    Q_ENUM(TOnOffStateTrigger)

    struct COnOffButton_PD;

    COnOffButton(QWidget* parent, const char* name);
    ~COnOffButton() override;

    // Removes the connection of "stateChanged(int)" to handleStateChanged, for a subclass that
    // computes its own value.
    void disconnectAutomaticObserver();

    // ---- The binding -------------------------------------------------------------------------------
    void disconnectMemAPI() override;
    QString namedAddress() const override;
    bool isUndoEnable() const override;
    int numDefaultKind() const override;
    bool disabledUI() const override;
    bool disableAutoHide() const override;

    // ---- Settings ----------------------------------------------------------------------------------
    virtual TOnOffStateTrigger onStateTrigger() const;
    virtual TOnOffStateTrigger offStateTrigger() const;
    bool invertedLogic() const;
    int boolClipValue() const;
    bool hasOffState() const;
    bool hasDisableImage() const;
    bool useTrackingImage() const;
    bool imagesSwapped() const;
    QPixmap combinedImage() const;
    int nSubImages() const;
    int nImageCategories() const;
    QColor focusColor() const;
    // The push button's own picture, under the cut cell (a Qt 6 push button carries none).
    QPixmap pixmap() const;
    void setPixmap(const QPixmap& picture);
    int currentImage() const { return m_currentCategory; }
    // The parameter value that the on state stands for.
    int onValue() const;

    // ---- Images and drawing ------------------------------------------------------------------------
    QPixmap onImage() const;
    QPixmap offImage() const;
    QPixmap trackingImage() const;
    QPixmap disabledImage() const;
    // The image to show now.
    virtual QPixmap staticPixmap();
    // True makes the button follow the memory API's blink phase instead of its state.
    virtual bool blinkingMode();
    void repaintScreenPrimitive(QPainter& painter);
    // Rebuilds the face picture (the argument is not used).
    void updateErasePixmap(QPixmap* unused = nullptr);
    // The face picture built last (null before the first build).
    QPixmap erasePixmap() const { return m_face; }
    // Sets the pressed look; answers the former one.
    bool setClicked(bool pressed);
    bool isPressed() const { return m_pressed; }
    // The record with the images and settings; shared with other buttons once cached.
    COnOffButton_PD* privateData() const { return d; }
    TCachedData* cachedData() const;
    bool sharesPrivateData() const { return m_shared; }

public slots:
    void process(const Q_UINT8* data, int operation, Q_UINT32 extra) override;
    void setNamedAddress(const QString& address) override;
    void setUndoEnable(bool enable) override;
    void setNumDefaultKind(int kind) override;
    virtual void handleStateChanged(int state);
    void setInvertedLogic(bool inverted);
    void setBoolClipValue(int clip);
    void setHasOffState(bool has);
    void setDisabledUI(bool disabled) override;
    void updateErasePixmapSlot();
    void setDisableAutoHide(bool disable);
    void setOnStateTrigger(const TOnOffStateTrigger trigger);
    void setOffStateTrigger(const TOnOffStateTrigger trigger);
    void setCombinedImage(const QPixmap& strip);
    void setnSubImages(int rows);
    void setnImageCategories(int columns);
    void setFocusColor(const QColor& colour);
    void setHasDisableImage(bool has);
    void setUseTrackingImage(bool use);
    void setimagesSwapped(bool swapped);
    void reloadImage();
    void setNonBoolValue(int value);
    void setSelectionObject(CSimpleNotifier* notifier);
    void setCurrentImage(int category);

protected slots:
    void clickDelayDone();

signals:
    // Qt 3's numbers: 0 off, 1 no change, 2 on.
    void stateChanged(int state);
    // Declared for the forms; never emitted.
    void valueChanged(int value);

protected:
    bool event(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool hitButton(const QPoint& pos) const override;
    void paintEvent(QPaintEvent* event) override;
    virtual void polish();
    virtual void drawButton(QPainter* painter);

private:
    // The image of the state, on or off, exchanged when the images are swapped.
    QPixmap stateImage(bool on) const;
    // The value of the parameter (or the selection notifier) now; `ok` false without a source.
    int sourceValue(bool* ok) const;

    COnOffButton_PD* d;
    bool m_shared = false;
    bool m_pressed = false;
    bool m_redraw = false;
    uint16_t m_currentCategory = 0;
    QPointer<CSimpleNotifier> m_notifier;
    QPixmap m_ownPixmap;
    QPixmap m_face;
    QTimer* m_clickTimer = nullptr;
    QMetaObject::Connection m_automaticObserver;
};
