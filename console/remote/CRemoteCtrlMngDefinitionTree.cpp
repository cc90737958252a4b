/*
 * Builds the window tree: each WindowTreeList item names a top page and a section, and that
 * section is expanded recursively into nodes whose leaves are windows from WindowList. A section
 * with a Size key is a branch that lists child section names. A section without Size must carry a
 * registered window's name and becomes a leaf holding that window's index. ReadTreeSection returns
 * 1 for a branch, 0 for a leaf and -1 for any failure, and ReadWindowList must have filled
 * m_windows before it runs.
 */
#include "CRemoteCtrlMng.h"

#include "DefinitionText.h"

#include <CIniFileJob.h>

using namespace DefinitionText;

namespace {

const char* const kCannotBuildTree = "Cannot build a Window-Tree...\n SECTION [%s]";
// Highest strip a tree entry may name; the allowed range runs from -1 to this value.
constexpr int kMasterStrip = 8;

} // namespace

int CRemoteCtrlMng::ReadWindowTreeList(QString file)
{
    CIniFileJob job(file);
    m_windowTree.clear();
    return ReadList(job, "WindowTreeList", [&](int n, const QByteArray& value) {
        const QList<QByteArray> fields = Fields(value, kBlankFields);
        TOP_WINDOW_TREE top;
        // Fields, separated by blanks, are display, name, window format, selected channel, strip
        // and bank.
        top.display = int8_t(Decimal(fields.value(0)));
        top.name = QString::fromLatin1(fields.value(1));
        top.windowFormat = Decimal(fields.value(2));
        top.selectedChannel = Decimal(fields.value(3));
        // The page choice sums strip and bank into a part number: a strip of eight or the master,
        // a bank a surface can have.
        if (!DecimalWithin(fields.value(4), -1, kMasterStrip, top.strip)
            || !DecimalWithin(fields.value(5), -1, kBankGroupsMax - 1, top.bank)) {
            // A strip outside -1..8 or a bank outside -1..kBankGroupsMax-1 refuses the item, which
            // fails the whole list.
            ShowError(kValueNotRight, "WindowTreeList", "Size", n);
            return false;
        }
        top.subTree = std::make_unique<std::vector<windowTreeStruct>>();
        int window = -1;
        // The top entry's name is also the section that holds its sub-tree.
        const int result = ReadNextTree(file, top.name, *top.subTree, window);
        if (result < 0) {
            ShowError(kCannotBuildTree, fields.value(1).constData());
            return false;
        }
        // A top entry whose section is itself a window (result 0) keeps that window's index; a
        // branch keeps -1.
        top.window = result == 0 ? window : -1;
        m_windowTree.push_back(std::move(top));
        return true;
    });
}

int CRemoteCtrlMng::ReadNextTree(QString file, QString section, std::vector<windowTreeStruct>& list, int& window)
{
    // The top section's own shift number is read but not kept.
    int shift = -1;
    QStringList path;
    return ReadTreeSection(file, section, list, window, shift, path);
}

int CRemoteCtrlMng::ReadTreeSection(const QString& file, const QString& section, std::vector<windowTreeStruct>& list,
                                    int& window, int& shift, QStringList& path)
{
    // An empty child name fails without a message of its own; the caller then reports the parent.
    if (section.isEmpty())
        return -1;
    const QByteArray name = section.toLatin1();
    // A section below itself would be read for ever: it fails as a sub-tree that cannot be built.
    if (path.contains(section)) {
        ShowError(kCannotBuildTree, name.constData());
        return -1;
    }
    CIniFileJob job(file);
    if (!job.GetSection(name.constData())) {
        ShowError("A section is not found... : [%s]\n", name.constData());
        return -1;
    }
    // Reset before the read so that a section without DispShiftNum reports -1.
    shift = -1;
    job.GetItem("DispShiftNum", shift);

    int size = 0;
    // No Size means a leaf: the section name must equal a WindowList name, and the first match's
    // index is returned.
    if (!job.GetItem("Size", size)) {
        for (size_t i = 0; i < m_windows.size(); ++i) {
            if (m_windows[i].name == section) {
                window = int(i);
                return 0;
            }
        }
        ShowError("[%s] is not registered with [WindowList]...", name.constData());
        return -1;
    }
    // Size 0 is allowed and gives a branch with no children.
    if (size < 0) {
        ShowError("A value of \"%s\" is a minus...(%d) : [%s]\n", "Size", size, name.constData());
        return -1;
    }

    // Only the sections on the current path are held, so one section may appear under two parents
    // and only a loop back to an ancestor fails: if A lists B and B lists A, reading B's child A
    // finds A on the path.
    path.append(section);
    int result = 1;
    // Stops at the first child that fails; children already built stay in list.
    for (int k = 0; k < size && result == 1; ++k) {
        QByteArray child;
        if (!Item(job, k, child)) {
            ShowError(kNumberWasNotFound, name.constData(), "Size", k);
            result = -1;
            break;
        }
        windowTreeStruct node;
        node.children = std::make_unique<std::vector<windowTreeStruct>>();
        int childWindow = -1;
        int childShift = -1;
        const int childResult =
            ReadTreeSection(file, QString::fromLatin1(child), *node.children, childWindow, childShift, path);
        if (childResult < 0) {
            ShowError(kCannotBuildTree, name.constData());
            result = -1;
        } else if (childResult == 1) {
            // A branch child keeps the shift its own section gave, or -1 if it has no
            // DispShiftNum.
            node.shift = childShift;
            list.push_back(std::move(node));
        } else {
            // A window has no shift number of its own.
            node.children.reset();
            node.window = childWindow;
            node.shift = -1;
            list.push_back(std::move(node));
        }
    }
    // Popped on every way out of the loop, so siblings read later do not see this section.
    path.removeLast();
    return result;
}
