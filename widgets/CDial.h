#pragma once

#include <TMemProxy.h>

#include <QColor>
#include <QDial>
#include <QPixmap>
#include <QString>

#include <cstdint>

class CDialTip;
class QPainter;
struct CDialPrivate;

// The rotary knob of the editor windows. It shows one parameter as one cell of an image strip
// (one row per knob position, one column per category), follows the parameter through its binding
// and changes it by drag, wheel and keys. A class-wide switch selects whether a drag follows the
// pointer's angle around the knob (-135 to +135 degrees) or its vertical and horizontal movement.
// Every change is announced as a number, as the memory API's text or picture, and optionally in a
// small value tip.
class CDial : public QDial, public TMemProxy {
    Q_OBJECT
    Q_PROPERTY(QPixmap combinedImage READ combinedImage WRITE setCombinedImage)
    Q_PROPERTY(int tableId READ tableId WRITE setTableId)
    Q_PROPERTY(int nSubImages READ nSubImages WRITE setnSubImages)
    Q_PROPERTY(int nImageCategories READ nImageCategories WRITE setnImageCategories)
    Q_PROPERTY(bool disableAutoHide READ disableAutoHide WRITE setDisableAutoHide)
    Q_PROPERTY(QColor focusColor READ focusColor WRITE setFocusColor)
    Q_PROPERTY(bool numberToolTip READ numberToolTip WRITE setNumberToolTip)
    Q_PROPERTY(int disabledImageIndex READ disabledImageIndex WRITE setdisabledImageIndex)
    Q_PROPERTY(bool transparent READ transparent WRITE setTransparent)
    Q_PROPERTY(bool inverted READ inverted WRITE setInverted)
    Q_PROPERTY(QString namedAddress READ namedAddress WRITE setNamedAddress)
    Q_PROPERTY(bool undoEnable READ isUndoEnable WRITE setUndoEnable)
    Q_PROPERTY(int numDefaultKind READ numDefaultKind WRITE setNumDefaultKind)
public:
    CDial(QWidget* parent, const char* name);
    ~CDial() override;

    // ---- The binding -------------------------------------------------------------------------------
    void connectMemAPI() override;
    void disconnectMemAPI() override;
    QString namedAddress() const override;
    bool isUndoEnable() const override;
    int numDefaultKind() const override;
    bool disableAutoHide() const override;
    // Writes the value to the memory API and answers the value stored there.
    virtual int changeMemApiValue();
    virtual void repaintScreen(const QRect* area);

    // ---- Range, as the forms set it ----------------------------------------------------------------
    int minValue() const { return minimum(); }
    void setMinValue(int value) { setMinimum(value); }
    int maxValue() const { return maximum(); }
    void setMaxValue(int value) { setMaximum(value); }

    // ---- Settings ----------------------------------------------------------------------------------
    QPixmap combinedImage() const;
    int tableId() const;
    int nSubImages() const;
    int nImageCategories() const;
    QColor focusColor() const;
    bool numberToolTip() const;
    int disabledImageIndex() const;
    bool transparent() const;
    bool inverted() const;
    // The tip while it exists (numberToolTip on).
    CDialTip* tip() const;

    static bool verticalMode();
    // Class-wide: true makes every dial follow vertical and horizontal drags, false the pointer's
    // angle around the knob. Takes effect for later drags.
    static void setVerticalMode(bool vertical);

    // ---- Drawing and announcing --------------------------------------------------------------------
    // The strip row for the value (-1 when there are no rows to choose from).
    int currentIndex() const;
    void repaintScreenPrimitive(QPainter& painter);
    // Rebuilds the background picture (the argument is not used), through Qt's pixmap cache when
    // an enclosing TCacheServer has a caption.
    void updateErasePixmap(QPixmap* unused = nullptr);
    // The background picture built last (null before the first build).
    QPixmap erasePixmap() const;
    // Announces the value; with `commit` and the silence counter at zero it writes it back first.
    void emitValueChanges(bool commit);
    // emitValueChanges on the GUI thread only.
    void triggerEmitValueChanged(bool commit);
    // The row of a 31-row attenuation knob for a value in hundredths of a decibel.
    int getAttKnobIndex(int value) const;

    // ---- Angles ------------------------------------------------------------------------------------
    double GetAngle() const;
    static double Radian(double degrees);
    static double Degree(double radians);
    double CnvAngle(double angle) const;
    bool CalcAngle(double x, double y, double& angle) const;
    double CalcVectorAngle(double x1, double y1, double x2, double y2) const;
    static bool CalcIntersection(double x1, double y1, double x2, double y2, double x3, double y3, double x4,
                                 double y4, double& x, double& y);
    void mousePressMoveStart(QMouseEvent* event, double lower, double upper, bool unused);
    double mousePressMoveTrace(QMouseEvent* event);
    void mousePressEventInternal(QMouseEvent* event);
    void mouseReleaseEventInternal(QMouseEvent* event);
    void mouseMoveEventInternal(QMouseEvent* event);

    QSize sizeHint() const override;

public slots:
    void setInverted(bool inverted);
    void addLine();
    void subtractLine();
    void addPage();
    void subtractPage();
    void process(const Q_UINT8* data, int operation, Q_UINT32 extra) override;
    void setNamedAddress(const QString& address) override;
    void setUndoEnable(bool enable) override;
    void setNumDefaultKind(int kind) override;
    void handle_changeAltNamedValue(int unused);
    void setCombinedImage(const QPixmap& strip);
    void setTableId(int id);
    void setnSubImages(int rows);
    void setnImageCategories(int columns);
    void setFocusColor(const QColor& colour);
    void setNumberToolTip(bool on);
    void changeAltAddressMode(bool on);
    void setDisableAutoHide(bool disable);
    void setdisabledImageIndex(int row);
    void setTransparent(bool transparent);
    void acceptNum(double number);
    void setfxValueTransform(bool on);
    void setCurrentImage(int column);

signals:
    void altAddressMode(bool atMinimum);
    void memoryAPIValueChange(int value);
    void textualValueChange(const QString& text);
    void pixmapValueChange(const QPixmap& picture);
    void dialPressed();
    void dialMoved(int value);
    void dialReleased();

protected:
    bool event(QEvent* event) override;
    void sliderChange(SliderChange change) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    virtual void updateMask();

private:
    void polish();
    // Announces an unchanged value again (the value-change handling without a change).
    void valueChange();
    // One line or page step of `steps` (negative subtracts).
    void step(int steps);
    int valueForAngle(double degrees) const;
    static void deferredEmission(QObject* dial);

    CDialPrivate* d;
    static bool s_VerticalMode;
};
