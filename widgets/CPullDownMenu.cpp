/*
 * A label bound to one parameter through TMemProxy that shows either the text of the current item
 * or one row of an image strip, and opens a CMenuObject listing every item on a left click.
 * setMenuItemList parses the semicolon list, builds one menu action per item and fills the two
 * maps between position (value minus valueOffset) and menu id. A chosen action calls
 * changedTheMenu, which records the id, refreshes the check marks and hands it to setCurrentImage.
 * That method writes the value back unless m_silent is raised, resizes, repaints and emits
 * valueChanged. Parameter reports come in through process, which maps the reported value to an id
 * and applies it under a TMemSilentHelper on m_silent.
 */
#include "CPullDownMenu.h"

#include "CMenuObject.h"
#include "CPopup.h"

#include <TMemSilentHelper.h>
#include <WidgetUtilities.h>

#include <QAction>
#include <QKeyEvent>
#include <QMap>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFocusRect>

#include <algorithm>

struct CPullDownMenu::CPullDownMenu_PD {
    // A null strip selects text mode; otherwise the widget shows one row of this image.
    QPixmap strip;
    QStringList items;
    // Filled only in sorted mode: the items as integers in ascending order, re-rendered by
    // QString::number, so an item's menu id is its index here.
    QStringList sortedTexts;
    // The shown item in text mode or the shown strip row in image mode.
    int32_t selected = 0;
    // The menu id applied last; -1 means nothing is shown.
    int32_t lastId = -1;
    CMenuObject* menu = nullptr;
    int32_t imageCount = 1;
    bool focusRect = false;
    // The lowest value of the parameter's range, added to a position to form the written value.
    int32_t valueOffset = 0;
    bool sorted = false;
    bool wantCheck = true;
    // Both maps are empty when the list is empty; in unsorted mode every id equals its position.
    QMap<int32_t, int32_t> idToPosition;
    QMap<int32_t, int32_t> positionToId;
};

CPullDownMenu::CPullDownMenu(QWidget* parent, const char* name)
    : QLabel(parent)
    , d(new CPullDownMenu_PD)
{
    if (name)
        setObjectName(QString::fromLatin1(name));
    // The menu is deleted explicitly in the destructor, after detachObserver, since process reads
    // both the menu's actions and d.
    d->menu = new CMenuObject(this, "popup");
    d->menu->hide();
    setNumDefaultKind(0);
    setUndoEnable(false);
}

CPullDownMenu::~CPullDownMenu()
{
    detachObserver();
    delete d->menu;
    delete d;
}

// ---- The binding ---------------------------------------------------------------------------------

void CPullDownMenu::connectMemAPI()
{
    if (!m_pMemAPI)
        return;
    // Registering needs a key built from element, parameter and channel; without one the widget
    // stays unregistered.
    uint32_t key = 0;
    if (!makeObserverKey(element, parameter, channel, &key))
        return;
    // Anything that runs during registration sees m_silent raised, so setCurrentImage does not
    // write the value back.
    ++m_silent;
    m_pMemAPI->MAPI_registerObserver(this, key, nullptr);
    --m_silent;
}

QString CPullDownMenu::namedAddress() const { return TMemProxy::namedAddress(); }
void CPullDownMenu::setNamedAddress(const QString& address) { TMemProxy::setNamedAddress(address); }
bool CPullDownMenu::isUndoEnable() const { return TMemProxy::isUndoEnable(); }
void CPullDownMenu::setUndoEnable(bool enable) { TMemProxy::setUndoEnable(enable); }
int CPullDownMenu::numDefaultKind() const { return TMemProxy::numDefaultKind(); }
void CPullDownMenu::setNumDefaultKind(int kind) { TMemProxy::setNumDefaultKind(kind); }

void CPullDownMenu::process(const Q_UINT8* data, int operation, Q_UINT32)
{
    int value = 0;
    // A false result means the report carries nothing to apply.
    if (!CPopup::listReportedValue(*this, this, data, operation, &value))
        return;
    TMemSilentHelper silent(m_silent, operation);
    // Example: with valueOffset 1, a reported value 3 gives position 2, which memapiToMenu turns
    // into that item's id.
    const int position = value - d->valueOffset;
    if (position < 0 || position >= d->items.size())
        return;
    const int id = memapiToMenu(position);
    if (id >= 0 && id < d->items.size())
        changedTheMenu(id);
}

// ---- Settings ------------------------------------------------------------------------------------

QPixmap CPullDownMenu::combinedImage() const { return d->strip; }
QString CPullDownMenu::menuItemList() const { return d->items.join(QLatin1Char(';')); }
int CPullDownMenu::nSubImages() const { return d->imageCount; }
bool CPullDownMenu::focusRectEnabled() const { return d->focusRect; }
bool CPullDownMenu::sorted() const { return d->sorted; }
bool CPullDownMenu::wantCheck() const { return d->wantCheck; }
int CPullDownMenu::items() const { return d ? int(d->items.size()) : 0; }
int CPullDownMenu::selectedItem() const { return d->lastId; }
int CPullDownMenu::selectedIndex() const { return d->selected; }
int CPullDownMenu::valueOffset() const { return d->valueOffset; }
CMenuObject* CPullDownMenu::menu() const { return d->menu; }
void CPullDownMenu::setSorted(bool bSorted) { d->sorted = bSorted; }
void CPullDownMenu::adjustParams() { setCurrentImage(0); }

int CPullDownMenu::rowCount() const
{
    // Used as a divisor, so an image count of 0 or below counts as one row.
    return std::max(1, int(d->imageCount));
}

int CPullDownMenu::menuToMemapi(int id) const
{
    // An id that is -1 or absent from the map comes back unchanged, as does every id while the map
    // is empty.
    if (d->idToPosition.isEmpty() || id == -1)
        return id;
    return d->idToPosition.value(id, id);
}

int CPullDownMenu::memapiToMenu(int position) const
{
    if (d->positionToId.isEmpty() || position == -1)
        return position;
    return d->positionToId.value(position, position);
}

QString CPullDownMenu::padWithZeros(const QString& text) const
{
    // The text is trimmed, then left-padded with '0' to ten characters; "42" becomes "0000000042",
    // and longer text is returned as it is.
    QString padded = text.trimmed();
    while (padded.size() < 10)
        padded.prepend(QLatin1Char('0'));
    return padded;
}

void CPullDownMenu::setCombinedImage(const QPixmap& strip)
{
    d->strip = strip;
    NS_Utilities::geometry_change<CPullDownMenu>(this);
}

void CPullDownMenu::setnSubImages(int count)
{
    // An unchanged count returns early; updateDimensions itself does nothing until a strip is set.
    if (count == d->imageCount)
        return;
    d->imageCount = count;
    updateDimensions();
}

void CPullDownMenu::updateDimensions()
{
    if (d->strip.isNull())
        return;
    const int count = rowCount();
    // Each row is the strip height divided by the row count: a 90 px strip with 3 rows gives a 30
    // px tall widget.
    setFixedSize(d->strip.width(), count < 2 ? d->strip.height() : d->strip.height() / count);
}

void CPullDownMenu::setEnableFocusRect(bool b)
{
    // Whatever b is, the label accepts focus, and it takes the focus again when the menu hides, so
    // Space or Return can reopen it.
    setFocusPolicy(Qt::StrongFocus);
    connect(d->menu, SIGNAL(aboutToHide()), this, SLOT(setFocus()));
    d->focusRect = b;
}

void CPullDownMenu::setWantCheck(bool bDoYouWantItOrNot)
{
    d->wantCheck = bDoYouWantItOrNot;
    updateCheck(d->selected);
}

// ---- Items ---------------------------------------------------------------------------------------

void CPullDownMenu::setMenuItemList(const QString& text)
{
    // Setting the same list again keeps the current selection instead of rebuilding.
    if (text == menuItemList())
        return;
    // Empty parts are dropped: "a;;b;" gives two items.
    d->items = text.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    d->menu->clear();
    d->idToPosition.clear();
    d->positionToId.clear();
    d->sortedTexts.clear();
    if (d->items.isEmpty()) {
        // Nothing left to show: no entry, no mark, no text.
        d->lastId = -1;
        update();
        return;
    }
    if (d->sorted) {
        // toInt gives 0 for text that is not a number, and QString::number re-renders each value,
        // so "05" is listed as "5".
        QVector<int> numbers;
        for (const QString& item : std::as_const(d->items))
            numbers.append(item.toInt());
        std::sort(numbers.begin(), numbers.end());
        for (int number : std::as_const(numbers))
            d->sortedTexts.append(QString::number(number));
    }
    QVector<QAction*> entries;
    for (int i = 0; i < d->items.size(); ++i) {
        // In sorted mode an item's id is the index of its own text among the sorted texts. For
        // "30;10;20" the positions 0, 1, 2 get ids 2, 0, 1. Text that differs from its re-rendered
        // number gets -1, and duplicate texts share the first matching index.
        const int id = d->sorted ? int(d->sortedTexts.indexOf(d->items.at(i))) : i;
        // Doubled, so no character becomes a keyboard shortcut.
        QString shown = d->items.at(i);
        shown.replace(QLatin1String("&"), QLatin1String("&&"));
        auto* action = new QAction(shown, d->menu);
        action->setData(id);
        // The lambda captures the id, not the position, so the menu always reports menu ids.
        connect(action, &QAction::triggered, this, [this, id] { changedTheMenu(id); });
        entries.append(action);
        d->idToPosition.insert(id, i);
        d->positionToId.insert(i, id);
    }
    // Sorting by id lists the entries in ascending numeric order in sorted mode; the stable sort
    // keeps equal ids in list order.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const QAction* a, const QAction* b) { return a->data().toInt() < b->data().toInt(); });
    d->menu->addActions(QList<QAction*>(entries.begin(), entries.end()));

    int index = 0;
    if (m_connected) {
        double stored = 0, lowest = 0, highest = 0;
        bool ok = true;
        getInformation(stored, lowest, highest, ok);
        // The offset comes from the lowest value of the parameter's range. Example: lowest 1 and
        // current value 4 give position 3.
        d->valueOffset = int(lowest);
        const int position = (m_pMemAPI ? m_pMemAPI->MAPI_getIndParam(element, parameter, channel, false, nullptr)
                                        : 0) - d->valueOffset;
        // If the parameter's value maps outside the list, nothing is applied and the previous
        // selection is kept.
        if (position < 0 || position >= d->items.size())
            return;
        index = memapiToMenu(position);
        if (index < 0 || index >= d->items.size())
            return;
    }
    // Without a connection the first id, 0, is applied.
    changedTheMenu(index);
}

void CPullDownMenu::changedTheMenu(int id)
{
    // lastId is set before the checks so paintEvent shows this id; -1 clears every mark and stops
    // here.
    d->lastId = id;
    updateCheck(id);
    if (id < 0)
        return;
    setCurrentImage(id);
}

void CPullDownMenu::updateCheck(int id)
{
    // Only the marked entry is checkable: the style draws an empty box beside every checkable entry
    // that is not checked, which would make the entries read as independent options.
    for (QAction* action : d->menu->actions()) {
        const int actionId = action->data().toInt();
        // Actions with an id outside the list, such as -1 from sorted mode, are left as they are.
        if (actionId >= 0 && actionId < d->items.size()) {
            const bool marked = d->wantCheck && actionId == id;
            action->setCheckable(marked);
            action->setChecked(marked);
        }
    }
}

void CPullDownMenu::setCurrentImage(int id)
{
    if (id < 0)
        return;
    if (d->strip.isNull()) {
        // In text mode a repeat of the shown item is ignored unless lastId is -1; changedTheMenu
        // has already set lastId, so a repeat coming from it returns here.
        if (id >= d->items.size() || (id == d->selected && d->lastId != -1))
            return;
        d->selected = id;
        d->lastId = id;
    } else {
        // In image mode the bound is the strip's row count, not the item count, and lastId is left
        // unchanged.
        if (id >= rowCount() || id == d->selected)
            return;
        d->selected = id;
    }
    // The written value is valueOffset plus the item's position: in the "30;10;20" example, id 0
    // is written as offset plus 1.
    if (m_silent == 0 && memAPIReady() && m_pMemAPI)
        m_pMemAPI->MAPI_setIndParam(element, parameter, channel, d->valueOffset + menuToMemapi(d->selected),
                                    m_pMemAPI->MAPI_dirtyAllFlags(nullptr), IMemAPI::kPostNotify);
    updateDimensions();
    update();
    // The signal carries the menu id or strip row, not the parameter value.
    emit valueChanged(d->selected);
}

// ---- Stepping ------------------------------------------------------------------------------------

void CPullDownMenu::indexChanged(int index)
{
    // lastId is not changed here, so selectedItem keeps reporting the last id applied through
    // changedTheMenu.
    if (index < 0 || index >= d->items.size())
        return;
    setCurrentImage(index);
    updateCheck(index);
}

void CPullDownMenu::toggleImage()
{
    int next = d->selected + 1;
    // Wraps around: with 3 rows, row 2 steps to row 0.
    if (next >= rowCount())
        next = 0;
    setCurrentImage(next);
}

void CPullDownMenu::incMenu()
{
    // Stops at the last strip row instead of wrapping.
    const int next = std::min(d->selected + 1, rowCount() - 1);
    setCurrentImage(next);
    if (next >= 0 && next < rowCount())
        updateCheck(next);
}

void CPullDownMenu::decMenu()
{
    // Stops at the first item instead of wrapping.
    const int previous = std::max(d->selected - 1, 0);
    setCurrentImage(previous);
    if (previous < d->items.size())
        updateCheck(previous);
}

// ---- Showing -------------------------------------------------------------------------------------

void CPullDownMenu::popup()
{
    d->menu->popup(this);
}

void CPullDownMenu::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        popup();
}

void CPullDownMenu::keyPressEvent(QKeyEvent* event)
{
    // Keys open the menu only when the focus rectangle is enabled; the event is accepted in every
    // case, so keys never reach the parent.
    if (hasFocus() && d->focusRect && (event->key() == Qt::Key_Space || event->key() == Qt::Key_Return))
        popup();
    event->accept();
}

void CPullDownMenu::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (d->strip.isNull()) {
        if (d->lastId >= 0 && d->lastId < d->items.size()) {
            // In sorted mode lastId is a rank, so the text comes from the sorted list.
            const QStringList& texts = d->sorted ? d->sortedTexts : d->items;
            painter.setPen(isEnabled() ? palette().color(foregroundRole()) : QColor(128, 128, 128));
            painter.drawText(rect(), Qt::AlignCenter, texts.value(d->lastId));
        }
    } else {
        // Copies one row: with a 90 px strip, 3 rows and selected 2, the source is y 60, height
        // 30.
        const int cellHeight = d->strip.height() / rowCount();
        painter.drawPixmap(0, 0, d->strip, 0, cellHeight * d->selected, d->strip.width(), cellHeight);
    }
    if (hasFocus() && d->focusRect) {
        QStyleOptionFocusRect option;
        option.initFrom(this);
        option.rect = QRect(0, 0, width(), height());
        option.backgroundColor = palette().color(QPalette::WindowText);
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &painter, this);
    }
}
