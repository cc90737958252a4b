/*
 * Walks the window tree along a route and moves the route when the display pages or the selected
 * strip changes. A route holds indices: the first names a top-level tree, each next one a child of
 * the node before, and an end mark closes it. Each change sends the old window's leaving lines
 * while the route still names it. It then enters the new window through EnterCurrentWindow, which
 * sends the entering lines, builds the LCD text and signals the GUI. EnterCurrentWindow takes no
 * lock of its own; both of its callers hold m_lock.
 */
#include "CRemoteCtrlMng.h"

#include <QMutexLocker>

#include <algorithm>

namespace {

// Keys whose state the page changes read.
constexpr int kSelectedChannelModeKey = 26;
constexpr int kModifierKey = 44;
constexpr int kDisplayShiftKey = 49;

// An index computed by paging, kept a level: never the end mark, never negative.
uint8_t StoreIndex(int index)
{
    // Example: a failed GetCategorySize gives -1, so a last page of -1 - 1 = -2 is stored as 0.
    return uint8_t(std::clamp(index, 0, 0x7F));
}

const windowTreeStruct* Node(const std::vector<windowTreeStruct>* list, uint8_t byte)
{
    // A null list or an index past its end gives null, which every walk below turns into -1.
    const int index = RouteIndex(byte);
    if (!list || index < 0 || index >= int(list->size()))
        return nullptr;
    return &(*list)[size_t(index)];
}

// The first `levels` indices of a route with the end mark after them.
RouteBytes PathTo(const RouteBytes& route, int levels)
{
    // levels must stay below the route's size, since the end mark is written at that index.
    // Example: {3,1,4,end} with 2 levels gives {3,1,end}.
    RouteBytes path{};
    for (int i = 0; i < levels; ++i)
        path[size_t(i)] = route[size_t(i)];
    path[size_t(levels)] = kRouteEnd;
    return path;
}

const CStrArray* WindowLines(const WINDOW_INFO& window, bool entering)
{
    // A window with both records sends the part mixer's lines; one with neither sends nothing.
    if (window.partMixer)
        return entering ? &window.partMixer->sendMsg1 : &window.partMixer->sendMsg2;
    if (window.multiEdit)
        return entering ? &window.multiEdit->sendMsg1 : &window.multiEdit->sendMsg2;
    return nullptr;
}

// The lines a window sends when the display enters or leaves it; 0 for a window outside the list.
int SendWindowLines(CRemoteCtrlMng& manager, const std::vector<WINDOW_INFO>& windows, int window, bool entering)
{
    if (window < 0 || window >= int(windows.size()))
        return 0;
    if (const CStrArray* lines = WindowLines(windows[size_t(window)], entering)) {
        for (const QString& line : *lines)
            manager.SendMsg(line);
    }
    // Any window in range gives 1, also one with no lines.
    return 1;
}

} // namespace

const TOP_WINDOW_TREE* CRemoteCtrlMng::RouteTop(const RouteBytes& route) const
{
    if (RouteLevels(route) < 1)
        return nullptr;
    const int index = RouteIndex(route[0]);
    if (index < 0 || index >= int(m_windowTree.size()))
        return nullptr;
    return &m_windowTree[size_t(index)];
}

int CRemoteCtrlMng::GetCurrentTreeSize() const
{
    QMutexLocker locker(&m_lock);
    return RouteLevels(m_cCurrentTreeRoute);
}

int CRemoteCtrlMng::GetWindowNumber(const RouteBytes& route) const
{
    QMutexLocker locker(&m_lock);
    const TOP_WINDOW_TREE* top = RouteTop(route);
    if (!top)
        return -1;
    // A tree without sub-trees is one window: the indices after the first are not read.
    if (!top->subTree || top->subTree->empty())
        return top->window;
    const std::vector<windowTreeStruct>* list = top->subTree.get();
    // RouteTop found the end mark, so the walk meets it within the route.
    for (size_t i = 1; route[i] != kRouteEnd; ++i) {
        const windowTreeStruct* node = Node(list, route[i]);
        if (!node)
            return -1;
        // The first node without children ends the walk even if the route goes on. Example:
        // {2,0,3,end}, where entry 0 has children and its child 3 has none, gives child 3's
        // window; a route that ends on a node with children gives -1.
        if (!node->children)
            return node->window;
        list = node->children.get();
    }
    return -1;
}

int CRemoteCtrlMng::GetCategorySize(const RouteBytes& route) const
{
    QMutexLocker locker(&m_lock);
    const TOP_WINDOW_TREE* top = RouteTop(route);
    if (!top)
        return -1;
    if (route[1] == kRouteEnd)
        return top->subTree ? int(top->subTree->size()) : 0;
    const std::vector<windowTreeStruct>* list = top->subTree.get();
    for (size_t i = 1; route[i] != kRouteEnd; ++i) {
        const windowTreeStruct* node = Node(list, route[i]);
        if (!node || !node->children)
            return -1;
        // The count is of the children of the node the last index names, so PathTo(route, last)
        // counts the pages beside the page at last.
        if (route[i + 1] == kRouteEnd)
            return int(node->children->size());
        list = node->children.get();
    }
    return -1;
}

int CRemoteCtrlMng::GetDispShiftNumber(const RouteBytes& route) const
{
    QMutexLocker locker(&m_lock);
    const TOP_WINDOW_TREE* top = RouteTop(route);
    // Shift pages belong to nodes below the top tree, so a one-level route gives -1.
    if (!top || route[1] == kRouteEnd)
        return -1;
    const std::vector<windowTreeStruct>* list = top->subTree.get();
    for (size_t i = 1; route[i] != kRouteEnd; ++i) {
        const windowTreeStruct* node = Node(list, route[i]);
        if (!node)
            return -1;
        if (!node->children || route[i + 1] == kRouteEnd)
            return node->shift;
        list = node->children.get();
    }
    return -1;
}

int CRemoteCtrlMng::ChangeLcdPage(int direction)
{
    QMutexLocker locker(&m_lock);
    if (direction != 0) {
        RouteBytes route = m_cCurrentTreeRoute;
        const int levels = RouteLevels(route);
        // Paging needs a tree index and a page index; a route without its end mark also gives -1.
        if (levels < 2)
            return -1;
        const int last = levels - 1;
        const bool shiftHeld = m_keys.size() > kDisplayShiftKey && m_keys[kDisplayShiftKey].keyValue != 0;
        // The shift comes from the page's parent; for a two-level route that path is the tree
        // alone, so it is -1 and shifting never happens.
        const int shift = GetDispShiftNumber(PathTo(route, last));
        const bool shifting = shiftHeld && shift != -1;
        // The first index names the top-level tree: a two-level route pages within its tree.
        auto moveCategory = [&](bool forward) {
            if (last < 2)
                return;
            const int size = GetCategorySize(PathTo(route, last - 1));
            const int category = RouteIndex(route[size_t(last - 1)]);
            // Categories wrap: with 3 of them, forward from 2 gives 0 and back from 0 gives 2.
            route[size_t(last - 1)] = forward ? StoreIndex(category < size - 1 ? category + 1 : 0)
                                              : StoreIndex(category >= 1 ? category - 1 : size - 1);
        };
        const int page = RouteIndex(route[size_t(last)]);
        int next = page;
        if (direction > 0 && !shifting) {
            // Example: with 4 pages, page 2 goes to 3, and page 3 goes to page 0 of the next
            // category.
            if (page < GetCategorySize(PathTo(route, last)) - 1) {
                next = page + 1;
            } else {
                moveCategory(true);
                next = 0;
            }
        } else if (direction > 0) {
            // With shift held, a page before the shift page jumps to it; from there the next
            // category's shift page follows, or its page 0 if it has none.
            if (page < shift) {
                next = shift;
            } else {
                moveCategory(true);
                const int landing = GetDispShiftNumber(PathTo(route, last));
                next = landing != -1 ? landing : 0;
            }
        } else if (!shifting) {
            if (page > 0) {
                next = page - 1;
            } else {
                // Back from page 0 lands on the previous category's last page.
                moveCategory(false);
                next = GetCategorySize(PathTo(route, last)) - 1;
            }
        } else {
            if (page > shift) {
                next = shift;
            } else {
                moveCategory(false);
                const int landing = GetDispShiftNumber(PathTo(route, last));
                next = landing != -1 ? landing : GetCategorySize(PathTo(route, last)) - 1;
            }
        }
        route[size_t(last)] = StoreIndex(next);
        // The leaving lines go out while the stored route still names the old window; the new
        // route is stored after.
        SendMsgAfterChange(GetWindowNumber(m_cCurrentTreeRoute));
        m_cCurrentTreeRoute = route;
    }
    // direction 0 only re-enters the current window; -1 gives the GUI no earlier display.
    return EnterCurrentWindow(-1);
}

void CRemoteCtrlMng::ChangeLcdPage()
{
    QMutexLocker locker(&m_lock);
    // Selected-channel mode is on while that key's recorded LED value is 127.
    const bool selectedMode =
        m_keys.size() > kSelectedChannelModeKey && m_keys[kSelectedChannelModeKey].ledValue == 127;
    // With 2 bank groups the master strip is channel 16.
    const int master = 8 * m_bankGroups;
    int chosen = -1;
    for (size_t i = 0; i < m_windowTree.size() && chosen < 0; ++i) {
        const TOP_WINDOW_TREE& tree = m_windowTree[i];
        const bool mode = (tree.selectedChannel == 1 && selectedMode) || (tree.selectedChannel == 0 && !selectedMode);
        // Tree bank 1, strip 2 matches channel 10. bank -1 with strip -1 matches any channel; bank
        // -1 with strip 8 matches only the master channel.
        const bool place = tree.bank == -1 ? tree.strip == -1 || (tree.strip == 8 && m_selectedChannel == master)
                                           : tree.strip + 8 * tree.bank == m_selectedChannel;
        if (mode && place)
            chosen = int(i);
    }
    if (chosen < 0)
        return;
    const int oldIndex = RouteIndex(m_cCurrentTreeRoute[0]);
    if (oldIndex < 0 || oldIndex >= int(m_windowTree.size()))
        return;
    const TOP_WINDOW_TREE& oldTree = m_windowTree[size_t(oldIndex)];
    const TOP_WINDOW_TREE& newTree = m_windowTree[size_t(chosen)];
    const int formats = int(m_windowFormats.size());
    // The route being left is kept in its format's record, so going back to that format resumes
    // it.
    if (oldTree.windowFormat >= 0 && oldTree.windowFormat < formats)
        m_windowFormats[size_t(oldTree.windowFormat)].routeMemory = m_cCurrentTreeRoute;

    SendMsgAfterChange(GetWindowNumber(m_cCurrentTreeRoute));
    // A format that names no record has no route to return to: only the tree changes.
    if (newTree.windowFormat == oldTree.windowFormat || newTree.windowFormat < 0 || newTree.windowFormat >= formats) {
        m_cCurrentTreeRoute[0] = uint8_t(chosen);
    } else {
        const int levels = RouteLevels(m_cCurrentTreeRoute);
        m_cCurrentTreeRoute = m_windowFormats[size_t(newTree.windowFormat)].routeMemory;
        m_cCurrentTreeRoute[0] = uint8_t(chosen);
        // When the left route had no end mark, the remembered route is kept whole, gets one in its
        // last byte if it lacks it, and no window is entered.
        if (levels == -1) {
            if (RouteLevels(m_cCurrentTreeRoute) == -1)
                m_cCurrentTreeRoute.back() = kRouteEnd;
            return;
        }
        // The route returned to keeps the length of the one left.
        m_cCurrentTreeRoute[size_t(levels)] = kRouteEnd;
    }

    const bool modifierHeld = m_keys.size() > kModifierKey && m_keys[kModifierKey].keyValue != 0;
    // The GUI gets the old display to go back to only when the display changes and the modifier
    // key is up.
    const int previous = !modifierHeld && newTree.display != oldTree.display ? oldTree.display : -1;
    EnterCurrentWindow(previous);
}

int CRemoteCtrlMng::EnterCurrentWindow(int previous)
{
    const int window = GetWindowNumber(m_cCurrentTreeRoute);
    // A route naming no window sends nothing and leaves the LCD as it was.
    if (window < 0)
        return -1;
    SendMsgBeforeChange(window);
    MakeLcdString(window);
    const TOP_WINDOW_TREE* top = RouteTop(m_cCurrentTreeRoute);
    emit openGuiWindow(top ? top->display : 0, RouteIndex(m_cCurrentTreeRoute[1]), previous);
    m_faderDisplay = 0;
    ClearLcdOverField();
    return window;
}

int CRemoteCtrlMng::SendMsgBeforeChange(int window)
{
    QMutexLocker locker(&m_lock);
    return SendWindowLines(*this, m_windows, window, true);
}

int CRemoteCtrlMng::SendMsgAfterChange(int window)
{
    QMutexLocker locker(&m_lock);
    return SendWindowLines(*this, m_windows, window, false);
}

void CRemoteCtrlMng::TreeRouteRestore()
{
    QMutexLocker locker(&m_lock);
    const int levels = RouteLevels(m_initialRoute);
    if (levels < 0) {
        // A route without its end mark names no window.
        m_cCurrentTreeRoute[0] = kRouteEnd;
        return;
    }
    // Copies through the end mark; the bytes after it stay as they were.
    std::copy(m_initialRoute.begin(), m_initialRoute.begin() + levels + 1, m_cCurrentTreeRoute.begin());
}
