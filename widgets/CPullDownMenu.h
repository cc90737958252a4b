#pragma once

#include <TMemProxy.h>

#include <QLabel>
#include <QPixmap>
#include <QString>

class CMenuObject;

// A parameter-bound label that shows the name (or one strip image) of its parameter's value and
// opens a menu of all names when clicked; a chosen entry writes its value. Each item has a
// position (the value number) and a menu id (the position, or its rank in sorted mode).
class CPullDownMenu : public QLabel, public TMemProxy {
    Q_OBJECT
    Q_PROPERTY(QPixmap combinedImage READ combinedImage WRITE setCombinedImage)
    Q_PROPERTY(QString menuItemList READ menuItemList WRITE setMenuItemList)
    Q_PROPERTY(int nSubImages READ nSubImages WRITE setnSubImages)
    Q_PROPERTY(bool enableFocusRect READ focusRectEnabled WRITE setEnableFocusRect)
    Q_PROPERTY(bool sorted READ sorted WRITE setSorted)
    Q_PROPERTY(bool wantCheck READ wantCheck WRITE setWantCheck)
    Q_PROPERTY(QString namedAddress READ namedAddress WRITE setNamedAddress)
    Q_PROPERTY(bool undoEnable READ isUndoEnable WRITE setUndoEnable)
    Q_PROPERTY(int numDefaultKind READ numDefaultKind WRITE setNumDefaultKind)
public:
    struct CPullDownMenu_PD;

    CPullDownMenu(QWidget* parent, const char* name);
    ~CPullDownMenu() override;

    void connectMemAPI() override;
    QString namedAddress() const override;
    bool isUndoEnable() const override;
    int numDefaultKind() const override;

    QPixmap combinedImage() const;
    QString menuItemList() const;
    int nSubImages() const;
    bool focusRectEnabled() const;
    bool sorted() const;
    bool wantCheck() const;
    int items() const;
    // The menu id applied last.
    int selectedItem() const;
    // The shown item (text mode) or strip row (image mode).
    int selectedIndex() const;
    int valueOffset() const;
    int menuToMemapi(int id) const;
    int memapiToMenu(int position) const;
    CMenuObject* menu() const;
    void popup();
    void updateDimensions();
    void updateCheck(int id);
    void adjustParams();
    QString padWithZeros(const QString& text) const;

public slots:
    void process(const Q_UINT8* data, int operation, Q_UINT32 extra) override;
    void setNamedAddress(const QString& address) override;
    void setUndoEnable(bool enable) override;
    void setNumDefaultKind(int kind) override;
    void setCombinedImage(const QPixmap& strip);
    void setMenuItemList(const QString& text);
    void setnSubImages(int count);
    void setEnableFocusRect(bool b);
    void setCurrentImage(int id);
    void toggleImage();
    void indexChanged(int index);
    void setSorted(bool bSorted);
    void setWantCheck(bool bDoYouWantItOrNot);
    void incMenu();
    void decMenu();

protected slots:
    void changedTheMenu(int id);

signals:
    void valueChanged(int index);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    // The image count as a divisor: a strip always has at least one row.
    int rowCount() const;
    CPullDownMenu_PD* d;
};
