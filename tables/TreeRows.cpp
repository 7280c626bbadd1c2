/*
 * Keeps the rows of an editable tree or flat list in memory and carries out its commands: adding,
 * moving, levelling, ticking, searching and deleting. Rows live in one vector and are addressed by
 * index, while the hierarchy exists only as parent keys and sequence numbers inside the rows.
 * Reads go through a filter and a sort to give siblings or the whole tree in display order; each
 * move rewrites parent key and sequence through one placing step and then renumbers the siblings.
 * Field names are configurable, and an empty name switches off whatever depends on that field.
 * Indexes are positions, so a removal makes those behind it stale.
 */
#include "tables/TreeRows.h"

#include <algorithm>

namespace Tables {

namespace {

// Shared by both branches of editWarnings, so the user gets the same text whichever of the two
// boxes is ticked last.
const QString kNavbarGroupText =
    QStringLiteral("Using Group Title as navbar item at root level is not recommended. "
                   "If enabled, it will only be rendered as a dropdown menu.");
const QString kParagraph = QStringLiteral("\r\n\r\n");

} // namespace

TTreeRows::TTreeRows(TTreeFieldNames fields) : m_fields(std::move(fields)) {}

// A bad index or an empty field name gives an invalid variant, which converts to 0, false or an
// empty text. The other methods rely on this when they read a field that is not configured.
QVariant TTreeRows::value(int index, const QString &field) const
{
    if (index < 0 || index >= count() || field.isEmpty())
        return {};
    return m_rows[size_t(index)].value(field);
}

// Ignores a bad index or an empty field name, so callers may write optional fields without a test
// of their own.
void TTreeRows::setValue(int index, const QString &field, const QVariant &value)
{
    if (index < 0 || index >= count() || field.isEmpty())
        return;
    m_rows[size_t(index)].insert(field, value);
}

// The defaults from the m_newRecord callback, if one is set, go in first and the given values
// second, so an explicit value wins over a default. Returns the index of the new row, which is
// always the last one.
int TTreeRows::append(const Row &values)
{
    Row row;
    if (m_newRecord)
        m_newRecord(row);
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        row.insert(it.key(), it.value());
    m_rows.push_back(std::move(row));
    return count() - 1;
}

// Removes this one row only. Its children keep the old parent key, which parentOf then no longer
// finds, so they move to the top level. Indexes above the removed one drop by one.
void TTreeRows::remove(int index)
{
    if (index >= 0 && index < count())
        m_rows.erase(m_rows.begin() + index);
}

// Scans from the front and returns the first match, or -1. A null key matches nothing, so rows
// without a key are never found by it.
int TTreeRows::indexOfKey(const QVariant &key) const
{
    if (key.isNull())
        return -1;
    for (int i = 0; i < count(); ++i) {
        if (keyOf(i) == key)
            return i;
    }
    return -1;
}

bool TTreeRows::truth(int index, const QString &field) const
{
    const QVariant v = value(index, field);
    // Flags may be stored as text. Only "true" in any letter case counts then, so the texts "1"
    // and "yes" are false, where QVariant's own conversion would make them true.
    if (v.typeId() == QMetaType::QString)
        return v.toString().compare(QLatin1String("True"), Qt::CaseInsensitive) == 0;
    return v.toBool();
}

// ---- the filter

QString TTreeRows::filterText() const
{
    // The text form of the rule that accepts applies in code. The two must change together, or the
    // displayed filter will not describe the visible rows.
    QStringList terms;
    if (m_checkedOnly && !m_fields.check.isEmpty())
        terms << QStringLiteral("(") + m_fields.check + QStringLiteral(" = 'True')");
    terms << QStringLiteral("!(Type = 'Chart')");
    return terms.join(QStringLiteral(" and "));
}

bool TTreeRows::accepts(int index) const
{
    if (m_checkedOnly && !m_fields.check.isEmpty() && !truth(index, m_fields.check))
        return false;
    return value(index, QStringLiteral("Type")).toString() != QLatin1String("Chart");
}

// ---- the tree

std::vector<int> TTreeRows::children(int parentIndex) const
{
    std::vector<int> result;
    // A flat list has a single level: asking for the children of a real row gives an empty list,
    // and -1 gives every accepted row.
    if (flat()) {
        if (parentIndex >= 0)
            return result;
        for (int i = 0; i < count(); ++i) {
            if (accepts(i))
                result.push_back(i);
        }
    } else {
        for (int i = 0; i < count(); ++i) {
            if (accepts(i) && parentOf(i) == parentIndex)
                result.push_back(i);
        }
    }
    // The stable sort keeps rows with equal sequence numbers in stored order. A missing number
    // reads as 0 and sorts before 100.
    if (!m_fields.seq.isEmpty()) {
        std::stable_sort(result.begin(), result.end(), [this](int a, int b) {
            return value(a, m_fields.seq).toInt() < value(b, m_fields.seq).toInt();
        });
    }
    return result;
}

int TTreeRows::parentOf(int index) const
{
    if (flat())
        return -1;
    // A null parent and the value -1 both mean the top level. Otherwise the key is looked up among
    // all rows, including those the filter hides.
    const QVariant parent = value(index, parentField());
    if (parent.isNull() || parent.toInt() == -1)
        return -1;
    const int found = indexOfKey(parent);
    // A row whose parent is gone, or is itself, stands at the top.
    return found == index ? -1 : found;
}

int TTreeRows::depth(int index) const
{
    int levels = 0;
    // The bound on levels ends the walk when parent keys form a loop. With two rows that name each
    // other it stops at 3 instead of running forever.
    for (int at = parentOf(index); at >= 0 && levels <= count(); at = parentOf(at))
        ++levels;
    return levels;
}

// Gives the rows depth first, parents before their children, and fills depths in step with the
// result when a vector is passed. A row whose parent is filtered out is left out too, because the
// walk never reaches it; the same goes for rows whose parent keys form a loop. Passing all skips
// the filter.
std::vector<int> TTreeRows::treeOrderWithDepth(std::vector<int> *depths, bool all) const
{
    // Children by parent row, built once: the walk stays linear in the number of rows.
    std::vector<std::vector<int>> childrenOf(size_t(count()) + 1);
    QHash<QString, int> byKey;
    byKey.reserve(count());
    for (int i = 0; i < count(); ++i)
        byKey.insert(keyOf(i).toString(), i);
    std::vector<int> accepted;
    for (int i = 0; i < count(); ++i) {
        if (!all && !accepts(i))
            continue;
        int parent = -1;
        if (!flat()) {
            const QVariant p = value(i, parentField());
            if (!p.isNull() && p.toInt() != -1)
                parent = byKey.value(p.toString(), -1);
            if (parent == i)
                parent = -1;
        }
        // Slot 0 holds the top level and slot n + 1 the children of row n, so parent -1 needs no
        // special case.
        childrenOf[size_t(parent + 1)].push_back(i);
    }
    if (!m_fields.seq.isEmpty()) {
        for (auto &list : childrenOf)
            std::stable_sort(list.begin(), list.end(), [this](int a, int b) {
                return value(a, m_fields.seq).toInt() < value(b, m_fields.seq).toInt();
            });
    }
    std::vector<int> order;
    order.reserve(size_t(count()));
    std::vector<char> seen(size_t(count()), 0);
    std::vector<std::pair<int, int>> stack; // (row, depth)
    const auto &top = childrenOf[0];
    // Pushed in reverse, so the first sibling is popped first. For top rows A and B, where A has
    // children A1 and A2, the result is A, A1, A2, B.
    for (auto it = top.rbegin(); it != top.rend(); ++it)
        stack.emplace_back(*it, 0);
    while (!stack.empty()) {
        const auto [row, d] = stack.back();
        stack.pop_back();
        if (seen[size_t(row)])
            continue;
        seen[size_t(row)] = 1;
        order.push_back(row);
        if (depths)
            depths->push_back(d);
        const auto &kids = childrenOf[size_t(row + 1)];
        for (auto it = kids.rbegin(); it != kids.rend(); ++it)
            stack.emplace_back(*it, d + 1);
    }
    return order;
}

std::vector<int> TTreeRows::treeOrder() const
{
    return treeOrderWithDepth(nullptr);
}

// Returns the position just past the row at the given place and its descendants, which is the size
// of the order when nothing follows. With depths 0, 1, 2, 1, 0, the subtree starting at position 1
// ends at 3. The place must be a valid position in the order.
int TTreeRows::subtreeEnd(const std::vector<int> &order, int at) const
{
    const int d = depth(order[size_t(at)]);
    int next = at + 1;
    while (next < int(order.size()) && depth(order[size_t(next)]) > d)
        ++next;
    return next;
}

// The one step that writes a new place. The row is taken out of the target list first, so position
// counts the siblings without it, and an out-of-range position is clamped. The list is read before
// the parent key changes. Moving C to position 0 of A, B, C gives C 100, A 200 and B 300.
void TTreeRows::place(int index, int parentIndex, int position)
{
    std::vector<int> list = children(parentIndex);
    list.erase(std::remove(list.begin(), list.end(), index), list.end());
    position = std::clamp(position, 0, int(list.size()));
    list.insert(list.begin() + position, index);
    if (!flat())
        setValue(index, parentField(), parentIndex < 0 ? QVariant(-1) : keyOf(parentIndex));
    if (!m_fields.seq.isEmpty()) {
        for (size_t i = 0; i < list.size(); ++i)
            setValue(list[i], m_fields.seq, int(i + 1) * 100);
    }
}

// ---- the commands

QString TTreeRows::newItemName(const QString &description, int focused) const
{
    const QString base = QStringLiteral("New ") + description;
    if (count() == 0 || focused < 0)
        return base;
    // Names are compared without regard to case over all rows, including hidden ones. If "New
    // Page" and "New Page (2)" exist, the next name is "New Page (3)".
    const auto taken = [this](const QString &name) {
        for (int i = 0; i < count(); ++i) {
            if (value(i, m_fields.list).toString().compare(name, Qt::CaseInsensitive) == 0)
                return true;
        }
        return false;
    };
    QString name = base;
    for (int k = 2; taken(name); ++k)
        name = base + QStringLiteral(" (") + QString::number(k) + QLatin1Char(')');
    return name;
}

int TTreeRows::add(const QString &description, int focused, bool child)
{
    int parent = -1;
    // A child goes below the focused row and a sibling shares its parent. In a flat list, or with
    // nothing focused, the new row goes to the top level.
    if (!flat() && focused >= 0)
        parent = child ? focused : parentOf(focused);
    Row values;
    values.insert(m_fields.list, newItemName(description, focused));
    if (!m_fields.check.isEmpty())
        values.insert(m_fields.check, true);
    if (!m_fields.seq.isEmpty()) {
        // One step past the highest sibling puts the row last: after 100 and 300 it gets 400, and
        // the first child of a parent gets 100.
        int highest = 0;
        for (int sibling : children(parent))
            highest = std::max(highest, value(sibling, m_fields.seq).toInt());
        values.insert(m_fields.seq, highest + 100);
    }
    if (!flat()) {
        values.insert(parentField(), parent < 0 ? QVariant(-1) : keyOf(parent));
        if (!m_fields.level.isEmpty())
            values.insert(m_fields.level, 0);
    }
    return append(values);
}

bool TTreeRows::moveUp(int index)
{
    const std::vector<int> order = treeOrder();
    const auto at = std::find(order.begin(), order.end(), index) - order.begin();
    // A row missing from the order gets the position order.size(), so this also refuses rows
    // hidden by the filter. Without a sequence field there is nothing to move by.
    if (m_fields.seq.isEmpty() || at <= 0 || at >= int(order.size()))
        return false;
    const int previous = order[size_t(at - 1)];
    // The row above is deeper, so it ends the subtree of an earlier row. The moved row joins that
    // level as its last member: in A, A1, B, moving B up makes it the last child of A.
    if (depth(index) < depth(previous)) {
        const int grandParent = parentOf(previous);
        place(index, grandParent, int(children(grandParent).size()));
    } else {
        // Takes the place directly before the row above, under that row's parent. For a first
        // child the row above is its own parent, so it leaves that parent and stands before it.
        // The position is counted without the moved row, as place expects.
        const int parent = parentOf(previous);
        std::vector<int> list = children(parent);
        list.erase(std::remove(list.begin(), list.end(), index), list.end());
        const auto before = std::find(list.begin(), list.end(), previous) - list.begin();
        place(index, parent, int(before));
    }
    renumberSiblings(index);
    return true;
}

bool TTreeRows::moveDown(int index)
{
    const std::vector<int> order = treeOrder();
    const auto at = std::find(order.begin(), order.end(), index) - order.begin();
    if (m_fields.seq.isEmpty() || at >= int(order.size()))
        return false;
    // Skips the row's own descendants, since they travel with it; the target is the first row
    // after them.
    const int end = subtreeEnd(order, int(at));
    if (end >= int(order.size()))
        return false;
    const int next = order[size_t(end)];
    // The next row is shallower, so this was the last child. It leaves its parent and is put
    // before that row: in A, A1, B, moving A1 down gives A, A1, B with all three at the top level.
    if (depth(next) < depth(index)) {
        const int parent = parentOf(next);
        std::vector<int> list = children(parent);
        list.erase(std::remove(list.begin(), list.end(), index), list.end());
        const auto before = std::find(list.begin(), list.end(), next) - list.begin();
        // The next row is a sibling with children, handled in the following branch by entering it
        // as first child; a sibling without children is instead moved in front of this row, which
        // swaps the two.
        place(index, parent, int(before));
    } else if (!children(next).empty()) {
        place(index, next, 0);
    } else {
        const int parent = parentOf(index);
        std::vector<int> list = children(parent);
        list.erase(std::remove(list.begin(), list.end(), next), list.end());
        const auto before = std::find(list.begin(), list.end(), index) - list.begin();
        place(next, parent, int(before));
    }
    renumberSiblings(index);
    return true;
}

bool TTreeRows::moveTo(int index, int parentIndex, int position)
{
    if (flat() || index < 0 || index >= count())
        return false;
    // Climbs from the target to the top and refuses the move if the row itself is met. Dropping a
    // row into its own subtree would cut that branch off from the tree.
    for (int at = parentIndex; at >= 0; at = parentOf(at)) {
        if (at == index)
            return false;
    }
    // A place counted with the item still among the siblings moves up by one after it.
    const std::vector<int> list = children(parentIndex);
    const auto was = std::find(list.begin(), list.end(), index) - list.begin();
    // In A, B, C, moving A to position 2 becomes position 1 once A is taken out, which gives B, A,
    // C. A negative position skips this and appends at the end.
    if (was < int(list.size()) && was < position)
        --position;
    place(index, parentIndex, position < 0 ? int(list.size()) : position);
    renumberSiblings(index);
    return true;
}

bool TTreeRows::moveUpLevel(int index)
{
    const int parent = parentOf(index);
    if (flat() || parent < 0)
        return false;
    const int grandParent = parentOf(parent);
    std::vector<int> list = children(grandParent);
    // The row lands directly behind its former parent, so it stays close to where it was. Its own
    // children follow, because their parent key still names it.
    const auto after = std::find(list.begin(), list.end(), parent) - list.begin();
    place(index, grandParent, int(after) + 1);
    renumberSiblings(index);
    return true;
}

// Makes the row the last child of the sibling before it. The first sibling has none and is
// refused, as is a row that is not in its sibling list.
bool TTreeRows::moveDownLevel(int index)
{
    const std::vector<int> list = siblings(index);
    const auto at = std::find(list.begin(), list.end(), index) - list.begin();
    if (flat() || at <= 0 || at >= int(list.size()))
        return false;
    const int previous = list[size_t(at - 1)];
    place(index, previous, int(children(previous).size()));
    renumberSiblings(index);
    return true;
}

// Spreads the shown siblings over 100, 200, 300 in their present order. The parent key is written
// as well, so a row that stood at the top only because its parent is gone now stores -1.
void TTreeRows::renumberSiblings(int index)
{
    if (index < 0 || index >= count())
        return;
    const int parent = parentOf(index);
    const std::vector<int> list = children(parent);
    for (size_t i = 0; i < list.size(); ++i) {
        if (!m_fields.seq.isEmpty())
            setValue(list[i], m_fields.seq, int(i + 1) * 100);
        if (!flat())
            setValue(list[i], parentField(), parent < 0 ? QVariant(-1) : keyOf(parent));
    }
}

void TTreeRows::saveNodeLevels()
{
    if (m_fields.level.isEmpty())
        return;
    // Works in two passes: order, depths and parents are settled first, and fields are written
    // only afterwards, so no write can disturb the walk. Rows the walk leaves out keep their
    // stored values.
    std::vector<int> depths;
    const std::vector<int> order = treeOrderWithDepth(&depths);
    // Sibling positions, counted per parent as the walk meets the children in order.
    QHash<int, int> nextPosition;
    std::vector<int> parents(order.size(), -1);
    std::vector<int> stack; // the ancestors of the current row, by depth
    for (size_t i = 0; i < order.size(); ++i) {
        // Cutting the stack to the row's depth leaves just its ancestors, with the parent on top.
        // For A, A1, A2, B with depths 0, 1, 1, 0 the parents come out as -1, A, A, -1.
        stack.resize(size_t(depths[i]));
        parents[i] = stack.empty() ? -1 : stack.back();
        stack.push_back(order[i]);
    }
    for (size_t i = 0; i < order.size(); ++i) {
        const int row = order[i];
        setValue(row, m_fields.level, depths[i]);
        if (!flat())
            setValue(row, parentField(), parents[i] < 0 ? QVariant(-1) : keyOf(parents[i]));
        // Counts separately for each parent, starting at 100. In the same example A gets 100, A1
        // 100, A2 200 and B 200.
        if (!m_fields.seq.isEmpty())
            setValue(row, m_fields.seq, ++nextPosition[parents[i]] * 100);
    }
}

bool TTreeRows::canDelete(int index) const
{
    if (index < 0 || index >= count())
        return false;
    if (m_fields.textEditable.isEmpty())
        return true;
    // With a text-editable field configured, an empty value forbids deletion, whereas buttons
    // treats the same empty value as editable text. Only an explicit true allows both.
    const QVariant editable = value(index, m_fields.textEditable);
    return !editable.isNull() && truth(index, m_fields.textEditable);
}

TTreeButtons TTreeRows::buttons(int focused) const
{
    TTreeButtons b;
    // Without a focused, visible row the default button state is returned untouched.
    if (focused < 0 || focused >= count() || !accepts(focused))
        return b;
    b.addChild = b.edit = true;
    b.remove = canDelete(focused);
    if (!flat()) {
        b.moveUpLevel = parentOf(focused) >= 0;
        const std::vector<int> list = siblings(focused);
        b.moveDownLevel = !list.empty() && list.front() != focused;
    }
    if (!m_fields.seq.isEmpty()) {
        const std::vector<int> order = treeOrder();
        const auto at = std::find(order.begin(), order.end(), focused) - order.begin();
        b.moveUp = at > 0;
        // Moving down needs a row after the whole subtree; descendants alone do not count.
        b.moveDown = at < int(order.size()) && subtreeEnd(order, int(at)) < int(order.size());
    }
    if (!m_fields.textEditable.isEmpty()) {
        const QVariant editable = value(focused, m_fields.textEditable);
        b.textEditable = editable.isNull() || truth(focused, m_fields.textEditable);
    }
    return b;
}

// Collects advice for a box being ticked and gives an empty text when it is cleared. Nothing is
// changed or refused here. The other flags are read from the row, while the new state comes from
// the parameter, so the text does not depend on whether the edit is already stored.
QString TTreeRows::editWarnings(int index, const QString &field, const QVariant &value) const
{
    if (field.isEmpty() || !value.toBool())
        return {};
    QString warnings;
    const bool top = depth(index) == 0;
    // The parameter hides the method of the same name, hence the explicit this.
    const bool hasText = !this->value(index, m_fields.text).toString().isEmpty();
    if (field == m_fields.check3) {
        if (hasText)
            warnings += QStringLiteral("Group Title does not support URL.") + kParagraph;
        const bool navbar = truth(index, m_fields.navbar);
        if (!navbar && !top)
            warnings += QStringLiteral("Using Group Title only at the root level for vertical "
                                       "menu is recommended.") +
                        kParagraph;
        if (navbar && top)
            warnings += kNavbarGroupText + kParagraph;
    } else if (field == m_fields.navbar) {
        if (hasText && top && !children(index).empty())
            warnings += QStringLiteral("Root level navbar menu item with sub menu does not "
                                       "support URL. Clicking the menu item will always open "
                                       "sub menu.") +
                        kParagraph;
        if (truth(index, m_fields.check3) && top)
            warnings += kNavbarGroupText + kParagraph;
    }
    // Each message ends with a blank paragraph to separate it from the next; trimming removes the
    // one left at the end.
    return warnings.trimmed();
}

// The check2 field stores the numbers 8 and 0 in place of a flag. Both still read correctly
// through truth, since any number but 0 converts to true.
QVariant TTreeRows::checkedValue(const QString &field, bool checked) const
{
    if (field == m_fields.check2)
        return checked ? 8 : 0;
    return checked;
}

// Touches only rows that pass the filter at that moment, so hidden rows keep their value.
void TTreeRows::setAll(const QString &field, bool checked)
{
    if (field.isEmpty())
        return;
    const QVariant v = checkedValue(field, checked);
    for (int i = 0; i < count(); ++i) {
        if (accepts(i))
            setValue(i, field, v);
    }
}

void TTreeRows::toggleCheck(int index)
{
    if (!m_fields.check.isEmpty())
        setValue(index, m_fields.check, !truth(index, m_fields.check));
}

// Returns the first row in display order whose name starts with the typed text, ignoring case, or
// -1. The search always begins at the top and not at the focused row.
int TTreeRows::search(const QString &typed) const
{
    if (typed.isEmpty())
        return -1;
    for (int row : treeOrder()) {
        if (value(row, m_fields.list).toString().startsWith(typed, Qt::CaseInsensitive))
            return row;
    }
    return -1;
}

} // namespace Tables
