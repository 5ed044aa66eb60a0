// Edits of a profile file by entry and by line. Each keeps the bytes of
// every line it does not change; see ProfileFile.cpp for the blocks.
#include "outside/ProfileFile.h"

#include "outside/ProfileLines.h"

using namespace ProfileLines;

void ProfileFile::WriteValue(const QString& section, const QString& key, const QString& value)
{
    const int s = d->find(Clean(section));
    const int id = s < 0 ? -1 : d->firstOf(s, Clean(key));
    if (id >= 0)
        Replace(id, d->store[size_t(id)].key, value);
    else
        Append(section, key, value);
}

void ProfileFile::WriteValue(const QString& section, const QString& key, qint64 value)
{
    WriteValue(section, key, QString::number(value));
}

void ProfileFile::Replace(int id, const QString& key, const QString& value)
{
    StoredLine& l = d->store[size_t(id)];
    const QString k = Clean(key), v = Clean(value);
    if (l.section < 0 || (l.kind == Kind::Entry && l.key == k && l.value == v))
        return;
    const StoredLine fresh = Data::entryLine(l.section, k, v);
    if (l.key != k)
        d->sections[size_t(l.section)].stale = true;
    l.kind = fresh.kind;
    l.key = fresh.key;
    l.value = fresh.value;
    l.text = fresh.text;
    l.hasRaw = false;
    d->dirty = true;
}

void ProfileFile::Remove(int id)
{
    StoredLine& l = d->store[size_t(id)];
    const auto [block, at] = d->place(id);
    if (block >= d->blocks.size() || l.kind == Kind::Header)
        return;
    d->blocks[block].lines.erase(d->blocks[block].lines.begin() + qsizetype(at));
    l.removed = true;
    if (l.section >= 0)
        d->sections[size_t(l.section)].stale = true;
    d->dirty = true;
}

int ProfileFile::InsertBefore(int id, const QString& key, const QString& value)
{
    const auto [block, at] = d->place(id);
    const int section = d->store[size_t(id)].section;
    if (section < 0 || block >= d->blocks.size())
        return -1;  // no entry stands outside a section
    // Before a header would be in the section above: the entry goes to the
    // end of its own section instead.
    if (d->store[size_t(id)].kind == Kind::Header)
        return Append(d->sections[size_t(section)].name, key, value);
    d->sections[size_t(section)].stale = true;
    return d->insertAt(block, at, Data::entryLine(section, key, value));
}

int ProfileFile::InsertAfter(int id, const QString& key, const QString& value)
{
    const auto [block, at] = d->place(id);
    const int section = d->store[size_t(id)].section;
    if (section < 0 || block >= d->blocks.size())
        return -1;
    d->sections[size_t(section)].stale = true;
    return d->insertAt(block, at + 1, Data::entryLine(section, key, value));
}

int ProfileFile::Append(const QString& section, const QString& key, const QString& value)
{
    return d->append(section, Data::entryLine(-1, key, value));
}

void ProfileFile::ReplaceEntries(const QString& section, const QList<KeyValue>& entries)
{
    const int s = d->find(Clean(section));
    if (s < 0) {
        for (const KeyValue& e : entries)
            Append(section, e.key, e.value);
        return;
    }
    Section& sec = d->sections[size_t(s)];
    // The old entries in order; the new ones go where the first stood.
    std::vector<int> old;
    for (int b : sec.blocks) {
        for (int id : d->blocks[size_t(b)].lines) {
            if (d->store[size_t(id)].kind == Kind::Entry)
                old.push_back(id);
        }
    }
    if (old.empty()) {
        for (const KeyValue& e : entries)
            Append(section, e.key, e.value);
        return;
    }
    // Which old lines stay as they are: the longest run of matches found
    // walking both lists, an old line skipped when the new entry stands
    // further on among the old ones.
    QHash<QString, std::vector<size_t>> oldAt;  // key=value -> places among old
    for (size_t i = 0; i < old.size(); ++i) {
        const StoredLine& l = d->store[size_t(old[i])];
        oldAt[l.key + u'\0' + l.value].push_back(i);
    }
    std::vector<int> placed;  // ids in the new order
    std::vector<bool> kept(old.size(), false);
    size_t next = 0;
    bool changed = entries.size() != qsizetype(old.size());
    for (const KeyValue& e : entries) {
        const QString k = Clean(e.key), v = Clean(e.value);
        int id = -1;
        auto it = oldAt.find(k + u'\0' + v);
        if (it != oldAt.end()) {
            for (size_t i : it.value()) {
                if (i >= next && !kept[i]) {
                    if (i != next)
                        changed = true;
                    kept[i] = true;
                    next = i + 1;
                    id = old[i];
                    break;
                }
            }
        }
        if (id < 0) {
            changed = true;
            id = d->addLine(Data::entryLine(s, k, v));
        }
        placed.push_back(id);
    }
    if (!changed)
        return;
    // The first old entry's block gets the new list in its place; the old
    // entries leave their blocks.
    const int firstOld = old.front();
    for (int b : sec.blocks) {
        std::vector<int>& lines = d->blocks[size_t(b)].lines;
        std::vector<int> rebuilt;
        rebuilt.reserve(lines.size() + placed.size());
        for (int id : lines) {
            if (id == firstOld)
                rebuilt.insert(rebuilt.end(), placed.begin(), placed.end());
            if (d->store[size_t(id)].kind != Kind::Entry)
                rebuilt.push_back(id);
        }
        lines = std::move(rebuilt);
    }
    for (size_t i = 0; i < old.size(); ++i) {
        if (!kept[i])
            d->store[size_t(old[i])].removed = true;
    }
    sec.stale = true;
    d->dirty = true;
}
