#include "install.h"

#include <algorithm>

#include "manifest.h"
#include "pathsafe.h"
#include "text.h"

namespace qsfx {

namespace {

// A relative path as Windows compares names: without case.
std::string folded(std::string_view rel) {
    std::string k(rel);
    for (char& c : k)
        if (c >= 'A' && c <= 'Z') c = char(c + ('a' - 'A'));
    return k;
}

// Windows compares names without case: two members on one file would leave
// one of them behind while the log says both were installed. A file may not
// sit where a folder is wanted, nor hold other members. Sorted by the folded
// path, equal names are neighbours and files are found by binary search: n
// log n in the members and the lengths of their paths, each member refused
// once at most, whatever an archive holds. Members are numbered files first,
// then folders, each in archive order; that number breaks ties.
void refuse_collisions(Plan& plan) {
    const size_t n = plan.files.size() + plan.dirs.size();
    auto item = [&](size_t i) -> const PlanItem& { return i < plan.files.size() ? plan.files[i] : plan.dirs[i - plan.files.size()]; };
    std::vector<std::string> key(n);
    std::vector<uint32_t> order(n);
    for (size_t i = 0; i < n; ++i) {
        key[i] = folded(item(i).rel);
        order[i] = uint32_t(i);
    }
    std::sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) {
        const int c = key[a].compare(key[b]);
        return c ? c < 0 : a < b;
    });
    // The first member of each name, when it is a file.
    std::vector<uint32_t> files;
    for (size_t k = 0; k < n; ++k)
        if (order[k] < plan.files.size() && (k == 0 || key[order[k - 1]] != key[order[k]])) files.push_back(order[k]);
    auto file_named = [&](std::string_view name) -> const uint32_t* {
        auto at = std::lower_bound(files.begin(), files.end(), name,
                                   [&](uint32_t f, std::string_view k) { return std::string_view(key[f]) < k; });
        return at != files.end() && key[*at] == name ? &*at : nullptr;
    };
    std::vector<std::string> why(n);   // by member number
    for (size_t k = 0; k < n; ++k) {
        const uint32_t i = order[k];
        const std::string& name = item(i).entry->name;
        if (const uint32_t* same = file_named(key[i]); same && *same != i) {
            const std::string& first = item(*same).entry->name;
            if (i < plan.files.size()) why[i] = cat({name, ": 次と同じファイルになります: ", first});
            else if (why[*same].empty()) why[*same] = cat({first, ": 同じ名前のフォルダがあります"});
            continue;
        }
        for (size_t cut = key[i].find('\\'); cut != std::string::npos; cut = key[i].find('\\', cut + 1)) {
            if (const uint32_t* holder = file_named(std::string_view(key[i]).substr(0, cut))) {
                why[i] = cat({name, ": 次のファイルの中になります: ", item(*holder).entry->name});
                break;
            }
        }
    }
    for (std::string& w : why)
        if (!w.empty()) plan.refused.push_back(std::move(w));
}

}  // namespace

Plan make_plan(const Payload& p, const std::string& install_dir) {
    Plan plan;
    for (const Entry& e : p.entries) {
        std::string rel;
        PathVerdict v = check_member_path(e.name, rel);
        if (v != PathVerdict::Ok) {
            plan.refused.push_back(cat({e.name, ": ", verdict_text_ja(v)}));
            continue;
        }
        // The install record is the installer's alone: a member of that
        // name would be merged into it and steer the uninstaller.
        if (iequals(rel, kManifestName) || iequals(rel, kUninstallerName)) {
            plan.refused.push_back(cat({e.name, ": アンインストーラーが使う名前です"}));
            continue;
        }
        (e.is_dir ? plan.dirs : plan.files).push_back({&e, rel, join_path(install_dir, rel)});
    }
    refuse_collisions(plan);
    return plan;
}

bool make_dirs(Platform& fs, const std::string& dir, std::vector<std::string>* made) {
    if (dir.empty()) return true;
    FileInfo fi;
    if (fs.stat(dir, fi) && fi.exists) return fi.is_dir;
    std::string_view parent = parent_path(dir);
    // Stop at a drive root ("C:") or a share ("\\server").
    if (!parent.empty() && !(parent.size() == 2 && parent[1] == ':') && parent.find_first_not_of('\\') != parent.npos)
        if (!make_dirs(fs, std::string(parent), made)) return false;
    if (!fs.make_dir(dir)) return false;
    if (made) made->push_back(dir);
    return true;
}

namespace {

class ProgressSink final : public lha::ByteSink {
public:
    ProgressSink(lha::ByteSink& inner, Platform& fs, uint64_t base, uint64_t total)
        : inner_(inner), fs_(fs), base_(base), total_(total) {}
    bool write(const void* d, size_t n) override {
        if (!inner_.write(d, n)) return false;
        done_ += n;
        if (!fs_.progress(base_ + done_, total_)) {
            cancelled = true;
            return false;
        }
        return true;
    }
    bool cancelled = false;
private:
    lha::ByteSink& inner_;
    Platform& fs_;
    uint64_t base_, total_, done_ = 0;
};

std::string relative_to(const std::string& path, const std::string& root) {
    if (path.size() > root.size() && istarts_with(path, root)) {
        size_t k = root.size();
        if (path[k] == '\\') ++k;
        return path.substr(k);
    }
    return path;
}

}  // namespace

InstallResult run_plan(lha::ByteSource& src, const Plan& plan, const std::string& install_dir,
                       const Options& opt, Platform& fs, Log& log) {
    InstallResult r;
    // A failed or cancelled install takes back the files and folders it
    // created; files it replaced stay replaced.
    std::vector<std::string> made, fresh;
    auto undo = [&](ExitCode code) {
        for (const std::string& f : fresh) fs.remove(f);
        for (size_t i = made.size(); i-- > 0;) fs.remove_dir(made[i]);
        if (!fresh.empty() || !made.empty()) log.add("rolled back the files and folders made so far");
        r = InstallResult{};
        r.code = code;
        return r;
    };
    auto fail = [&](std::string_view why) {
        log.add("error: ", why);
        log.last_error = why;
        return undo(kExitFailed);
    };
    if (!plan.refused.empty()) return fail(cat({"unsafe member path ", plan.refused.front()}));

    if (!make_dirs(fs, install_dir, &made)) return fail(cat({"cannot create folder ", install_dir}));
    for (const PlanItem& d : plan.dirs)
        if (!make_dirs(fs, d.target, &made)) return fail(cat({"cannot create folder ", d.target}));
    for (const PlanItem& f : plan.files)
        if (!make_dirs(fs, std::string(parent_path(f.target)), &made))
            return fail(cat({"cannot create folder for ", f.target}));
    for (const std::string& m : made) {
        log.add("folder: ", m);
        if (m.size() > install_dir.size()) r.dirs.push_back(relative_to(m, install_dir));
        else if (m.size() == install_dir.size()) r.made_root = true;
        else r.parents.push_back(m);
    }

    uint64_t done = 0, total = 0;
    for (const PlanItem& f : plan.files) total += f.entry->original_size;
    for (const PlanItem& f : plan.files) {
        const Entry& e = *f.entry;
        int64_t mtime = e.mtime_is_local ? fs.local_to_utc(e.mtime) : e.mtime;
        FileInfo fi;
        fs.stat(f.target, fi);
        if (fi.exists && fi.is_dir) return fail(cat({"a folder is in the way of ", f.target}));
        if (fi.exists) {
            // DOS times have a 2-second grain; within it the files count as equal.
            if (opt.keep_newer && fi.mtime > mtime + 1) {
                log.add("kept newer: ", f.target);
                done += e.original_size;
                continue;
            }
            if (opt.ask_overwrite) {
                Answer a = fs.ask_overwrite(f.target);
                if (a == Answer::Cancel) {
                    log.add("cancelled at ", f.target);
                    return undo(kExitCancelled);
                }
                if (a == Answer::No) {
                    log.add("kept existing: ", f.target);
                    done += e.original_size;
                    continue;
                }
            }
        }
        std::string temp;
        lha::ByteSink* out = fs.begin_file(f.target, temp);
        if (!out) return fail(cat({"cannot create ", f.target}));
        ProgressSink ps(*out, fs, done, total);
        lha::Status s = extract_entry(src, e, ps);
        bool ok = s == lha::Status::Ok;
        if (!fs.end_file(out, ok, mtime) && ok) {
            ok = false;
            s = lha::Status::WriteError;
        }
        if (!ok) {
            fs.remove(temp);
            if (ps.cancelled) {
                log.add("cancelled at ", f.target);
                return undo(kExitCancelled);
            }
            return fail(cat({f.target, ": ", lha::status_text(s)}));
        }
        // A file another program holds open: the window asks until the
        // user closes it or gives up; the silent modes fail at once.
        while (!fs.replace(temp, f.target)) {
            std::string holders;
            if (!fs.in_use(f.target, holders)) {
                fs.remove(temp);
                return fail(cat({"cannot replace ", f.target}));
            }
            std::string by = holders.empty() ? std::string() : cat({" by ", holders});
            log.add("in use: ", cat({f.target, by}));
            Answer a = fs.ask_in_use(f.target, holders);
            if (a == Answer::Yes) continue;
            fs.remove(temp);
            if (a == Answer::No) return fail(cat({"cannot replace ", f.target, ": in use", by}));
            log.add("cancelled at ", f.target);
            return undo(kExitCancelled);
        }
        if (opt.restore_attributes && (e.attributes & 0x07))
            fs.set_attributes(f.target, e.attributes & 0x27);
        if (!fi.exists) {
            fresh.push_back(f.target);
            r.fresh.push_back(f.rel);
        }
        done += e.original_size;
        log.add("file: ", f.target);
        r.files.push_back(f.rel);
    }
    return r;
}

}  // namespace qsfx
