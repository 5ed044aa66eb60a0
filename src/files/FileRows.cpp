#include "FileRows.h"

#include "FileRowFormat.h"
#include "outside/FileInfo.h"

#include <algorithm>
#include <numeric>

FileRows::FileRows(QObject* parent) : QAbstractTableModel(parent) {}

FileRows::~FileRows() = default;

int FileRows::Find(const QString& sourcePath) const
{
    return byKey_.Find(sourcePath, [this](int at) -> const QString& { return rows_[size_t(at)].SourcePath; });
}

QList<int> FileRows::Append(std::vector<Row> rows)
{
    QList<int> positions;
    positions.reserve(qsizetype(rows.size()));
    const int first = Count();
    // Positions from first on name the given rows, kept ones moved to the front.
    const auto keyAt = [&](int at) -> const QString& {
        return at < first ? rows_[size_t(at)].SourcePath : rows[size_t(at - first)].SourcePath;
    };
    size_t kept = 0;
    for (size_t i = 0; i < rows.size(); ++i) {
        if (const int listed = byKey_.Find(rows[i].SourcePath, keyAt); listed >= 0) {
            positions.append(listed);
            continue;
        }
        if (kept != i)
            rows[kept] = std::move(rows[i]);
        Row& row = rows[kept];
        // Texts equal to a neighbour's are held once.
        if (row.LoadedKey == row.SourcePath)
            row.LoadedKey = row.SourcePath;
        if (kept > 0 && row.ExtractPath == rows[kept - 1].ExtractPath)
            row.ExtractPath = rows[kept - 1].ExtractPath;
        const int at = first + int(kept++);
        byKey_.Insert(at, keyAt);
        positions.append(at);
    }
    rows.resize(kept);
    if (rows.empty())
        return positions;
    beginInsertRows({}, first, first + int(kept) - 1);
    if (rows_.empty()) {
        rows_ = std::move(rows);
    } else {
        if (rows_.capacity() < rows_.size() + kept)
            rows_.reserve(std::max(rows_.size() + kept, rows_.capacity() * 3 / 2));
        std::move(rows.begin(), rows.end(), std::back_inserter(rows_));
    }
    endInsertRows();
    return positions;
}

int FileRows::Add(const QString& sourcePath, const QString& name)
{
    std::vector<Row> one(1);
    one.front().SourcePath = sourcePath;
    one.front().Name = name;
    return Append(std::move(one)).front();
}

void FileRows::Clear()
{
    beginResetModel();
    rows_.clear();
    rows_.shrink_to_fit();
    byKey_.Clear();
    folders_.clear();
    folderNames_ = QStringList{QString()};
    lastFolder_ = 0;
    sortColumn_ = -1;
    ++orderCount_;
    endResetModel();
    emit Cleared();
}

void FileRows::Announce(int position, int column)
{
    const QModelIndex at = index(position, column);
    emit dataChanged(at, at);
}

void FileRows::SetName(int position, const QString& name)
{
    rows_[size_t(position)].Name = name;
    Announce(position, ColName);
}

void FileRows::SetExtractPath(int position, const QString& path)
{
    rows_[size_t(position)].ExtractPath = path;
    Announce(position, ColExtractPath);
}

void FileRows::SetLoadedKey(int position, const QString& key)
{
    Row& row = rows_[size_t(position)];
    row.LoadedKey = key == row.SourcePath ? row.SourcePath : key;
}

int FileRows::FolderIndex(QStringView folder)
{
    // Rows of one folder mostly come one after the other.
    if (folder == folderNames_[lastFolder_])
        return lastFolder_;
    const QString text = folder.toString();
    auto at = folders_.constFind(text);
    if (at == folders_.cend()) {
        folderNames_.append(text);
        at = folders_.insert(text, int(folderNames_.size()) - 1);
    }
    lastFolder_ = at.value();
    return lastFolder_;
}

void FileRows::SetFacts(int position, const FileInfo::Facts& facts)
{
    Fill(rows_[size_t(position)], facts);
    emit dataChanged(index(position, 0), index(position, ColumnCount - 1));
}

void FileRows::SetFacts(const QList<int>& positions, const std::vector<FileInfo::Facts>& facts)
{
    int first = Count();
    int last = -1;
    for (qsizetype i = 0; i < positions.size(); ++i) {
        const int at = positions[i];
        if (at < 0 || at >= Count())
            continue;
        Fill(rows_[size_t(at)], facts[size_t(i)]);
        first = std::min(first, at);
        last = std::max(last, at);
    }
    if (last >= first)
        emit dataChanged(index(first, 0), index(last, ColumnCount - 1));
}

void FileRows::Fill(Row& row, const FileInfo::Facts& facts)
{
    if (!facts.exists) {
        row.Folder = 0;
        row.Size = -1;
        row.Created = row.Modified = 0;
        row.Kind = 0;
        row.IconIndex = MissingIcon;
    } else {
        row.Folder = FolderIndex(facts.folder.isNull() ? FileInfo::FolderOf(row.SourcePath) : QStringView(facts.folder));
        row.Size = facts.size;
        row.Created = stamps_.Of(facts.created);
        row.Modified = stamps_.Of(facts.modified);
        const QString kindKey = facts.kind.isNull() ? QString(u'.' + FileInfo::SuffixOf(row.SourcePath).toString()) : facts.kind;
        auto kind = kinds_.constFind(kindKey);
        if (kind == kinds_.cend()) {
            const FileInfo::Kind found = FileInfo::KindOf(row.SourcePath);
            auto name = typeIndex_.constFind(found.typeName);
            if (name == typeIndex_.cend()) {
                typeNames_.append(found.typeName);
                name = typeIndex_.insert(found.typeName, int(typeNames_.size()) - 1);
            }
            kind = kinds_.insert(kindKey, {name.value(), icons_.Add(found.icon)});
        }
        // The fields are narrow; names and pictures are shared, so far fewer
        // of them exist than fit. Past that a row goes without.
        row.Kind = quint16(kind->kind <= 0xffff ? kind->kind : 0);
        row.IconIndex = quint16(kind->icon <= 0x7fff ? kind->icon : 0) & 0x7fff;
    }
}

bool FileRows::MarkNewer(qint64 exeStamp)
{
    bool any = false;
    int first = -1;
    int last = -1;
    for (int i = 0; i < Count(); ++i) {
        Row& row = rows_[size_t(i)];
        const bool newer = exeStamp < row.Modified;
        any = any || newer;
        if (bool(row.Newer) == newer)
            continue;
        row.Newer = newer;
        first = first < 0 ? i : first;
        last = i;
    }
    if (first >= 0)
        emit dataChanged(index(first, ColNewer), index(last, ColNewer));
    return any;
}

int FileRows::Remove(QList<int> positions)
{
    std::sort(positions.begin(), positions.end());
    positions.erase(std::unique(positions.begin(), positions.end()), positions.end());
    while (!positions.isEmpty() && positions.front() < 0)
        positions.removeFirst();
    while (!positions.isEmpty() && positions.back() >= Count())
        positions.removeLast();
    if (positions.isEmpty())
        return 0;

    // Runs of neighbouring rows go out as such, so the view keeps its other
    // rows' selection; many scattered rows go in one pass and a reset, as a
    // removal per run would cost a pass over the list each.
    QList<std::pair<int, int>> runs;
    for (int p : positions) {
        if (!runs.isEmpty() && runs.back().second + 1 == p)
            runs.back().second = p;
        else
            runs.append({p, p});
    }
    constexpr qsizetype ManyRuns = 8;
    if (runs.size() <= ManyRuns) {
        for (auto run = runs.crbegin(); run != runs.crend(); ++run) {
            beginRemoveRows({}, run->first, run->second);
            rows_.erase(rows_.begin() + run->first, rows_.begin() + run->second + 1);
            endRemoveRows();
        }
    } else {
        beginResetModel();
        // In place: a second vector of all rows would double the list's
        // memory for a moment.
        size_t kept = 0;
        qsizetype next = 0;
        for (size_t i = 0; i < rows_.size(); ++i) {
            if (next < positions.size() && positions[next] == int(i)) {
                ++next;
                continue;
            }
            if (kept != i)
                rows_[kept] = std::move(rows_[i]);
            ++kept;
        }
        rows_.erase(rows_.begin() + qsizetype(kept), rows_.end());
        endResetModel();
    }
    Reindex();
    return int(positions.size());
}

void FileRows::Reindex()
{
    ++orderCount_;
    byKey_.Clear();
    const auto keyAt = [this](int at) -> const QString& { return rows_[size_t(at)].SourcePath; };
    for (int i = 0; i < Count(); ++i)
        byKey_.Insert(i, keyAt);
}

bool FileRows::Sort(int column, Qt::SortOrder order)
{
    if (column < 0 || column >= ColumnCount)
        return false;
    sortColumn_ = column;
    sortOrder_ = order;
    return SortAgain();
}

bool FileRows::SortAgain()
{
    if (sortColumn_ < 0)
        return false;
    std::vector<int> order(rows_.size());
    std::iota(order.begin(), order.end(), 0);
    const auto by = [this](auto key) {
        return [this, key](int a, int b) { return key(rows_[size_t(a)]) < key(rows_[size_t(b)]); };
    };
    const auto sortBy = [&](auto less) {
        if (sortOrder_ == Qt::AscendingOrder)
            std::stable_sort(order.begin(), order.end(), less);
        else
            std::stable_sort(order.begin(), order.end(), [&less](int a, int b) { return less(b, a); });
    };
    switch (sortColumn_) {
    case ColName: sortBy(by([](const Row& r) -> const QString& { return r.Name; })); break;
    case ColFolder: sortBy(by([this](const Row& r) -> const QString& { return folderNames_[r.Folder]; })); break;
    case ColNewer: sortBy(by([](const Row& r) { return bool(r.Newer); })); break;
    case ColSize: sortBy(by([](const Row& r) { return r.Size; })); break;
    case ColType: sortBy(by([this](const Row& r) -> const QString& { return typeNames_[r.Kind]; })); break;
    case ColCreated: sortBy(by([](const Row& r) { return r.Created; })); break;
    case ColModified: sortBy(by([](const Row& r) { return r.Modified; })); break;
    case ColExtractPath: sortBy(by([](const Row& r) -> const QString& { return r.ExtractPath; })); break;
    default: break;
    }
    for (size_t i = 0; i < order.size(); ++i) {
        if (order[i] != int(i)) {
            Reorder(order);
            return true;
        }
    }
    return false;
}

void FileRows::Reorder(const std::vector<int>& order)
{
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    std::vector<int> newPlace(order.size());
    for (size_t i = 0; i < order.size(); ++i)
        newPlace[size_t(order[i])] = int(i);
    // Each cycle of the permutation in turn, through one spare row, so the
    // rows are never held twice.
    std::vector<bool> placed(order.size());
    for (size_t start = 0; start < order.size(); ++start) {
        if (placed[start])
            continue;
        Row spare = std::move(rows_[start]);
        size_t at = start;
        for (;;) {
            placed[at] = true;
            const size_t from = size_t(order[at]);
            if (from == start) {
                rows_[at] = std::move(spare);
                break;
            }
            rows_[at] = std::move(rows_[from]);
            at = from;
        }
    }
    const QModelIndexList from = persistentIndexList();
    QModelIndexList to;
    to.reserve(from.size());
    for (const QModelIndex& at : from)
        to.append(index(newPlace[size_t(at.row())], at.column()));
    changePersistentIndexList(from, to);
    Reindex();
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

QString FileRows::Text(int position, int column) const
{
    const Row& row = At(position);
    switch (column) {
    case ColName: return row.Name;
    case ColFolder: return folderNames_.value(row.Folder);
    case ColNewer: return row.Newer ? QStringLiteral("*") : QString();
    case ColSize: return row.Size >= 0 ? FileRowFormat::SizeText(row.Size) : QString();
    case ColType: return typeNames_.value(row.Kind);
    case ColCreated: return FileRowFormat::StampText(row.Created);
    case ColModified: return FileRowFormat::StampText(row.Modified);
    case ColExtractPath: return row.ExtractPath;
    default: return {};
    }
}

int FileRows::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : Count(); }

int FileRows::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : ColumnCount; }

QVariant FileRows::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= Count())
        return {};
    const Row& row = At(index.row());
    switch (role) {
    case Qt::DisplayRole:
        return Text(index.row(), index.column());
    case Qt::DecorationRole:
        if (index.column() == ColName && row.IconIndex > 0)
            return icons_.Icon(row.IconIndex);
        break;
    case Qt::TextAlignmentRole:
        if (index.column() == ColSize)
            return int(Qt::AlignRight | Qt::AlignVCenter);
        break;
    case Qt::ToolTipRole:
    case Qt::AccessibleDescriptionRole:
        // The picture alone says nothing to a screen reader.
        if (index.column() == ColName && row.IconIndex == MissingIcon)
            return tr("ファイルが見つかりません");
        break;
    default:
        break;
    }
    return {};
}

QVariant FileRows::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal)
        return {};
    if (role == Qt::DisplayRole) {
        static const char* const headers[ColumnCount] = {QT_TR_NOOP("ファイル名"), QT_TR_NOOP("パス"), "", QT_TR_NOOP("サイズ"),
                                                         QT_TR_NOOP("種類"), QT_TR_NOOP("作成日時"), QT_TR_NOOP("更新日時"),
                                                         QT_TR_NOOP("展開先パス")};
        return section >= 0 && section < ColumnCount && *headers[section] ? tr(headers[section]) : QString();
    }
    if (role == Qt::TextAlignmentRole && section == ColSize)
        return int(Qt::AlignRight | Qt::AlignVCenter);
    return {};
}

Qt::ItemFlags FileRows::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
}
