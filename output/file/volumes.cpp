/*
 * Lists the mounted volumes and the space free on them for the folder chooser. volumes() hands out
 * the instance in use: a static system instance, or one installed with setVolumes, which the
 * caller keeps owning.
 */
#include "output/file/volumes.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <QStorageInfo>

namespace output::file {

namespace {

// Kernel and virtual file systems that hold no user files.
bool isPseudo(const QByteArray& type) {
    static const QSet<QByteArray> pseudo{"proc",       "sysfs",     "devpts",    "devtmpfs",    "cgroup",
                                         "cgroup2",    "securityfs", "debugfs",  "tracefs",     "mqueue",
                                         "pstore",     "bpf",       "configfs",  "fusectl",     "hugetlbfs",
                                         "autofs",     "binfmt_misc", "nsfs",    "efivarfs",    "rpc_pipefs",
                                         "nfsd",       "selinuxfs", "ramfs",     "squashfs"};
    return pseudo.contains(type);
}

QString withSeparator(QString path) {
    path = QDir::toNativeSeparators(path);
    if (!path.endsWith(QDir::separator())) path += QDir::separator();
    return path;
}

Volumes* installed = nullptr;

}  // namespace

Volumes::~Volumes() = default;

std::vector<Volume> Volumes::list() const {
    std::vector<Volume> out;
    for (const QStorageInfo& s : QStorageInfo::mountedVolumes()) {
        // Invalid volumes, kernel or virtual file systems and volumes that report no size at all
        // are left out of the list.
        if (!s.isValid() || isPseudo(s.fileSystemType()) || s.bytesTotal() <= 0) continue;
        // The root gets a closing separator, so callers can append folder names to it directly.
        out.push_back({withSeparator(s.rootPath()), s.name(), s.isReady()});
    }
    return out;
}

int64_t Volumes::freeBytes(const QString& path) const {
    // The nearest folder that exists tells the volume.
    QFileInfo f(path);
    QDir d(f.absoluteFilePath());
    while (!d.exists() && !d.isRoot()) d.setPath(QFileInfo(d.absolutePath()).absolutePath());
    QStorageInfo s(d.absolutePath());
    if (!s.isValid() || !s.isReady() || s.isReadOnly()) return 0;
    // A negative byte count from the system is reported as 0.
    return std::max<int64_t>(0, s.bytesAvailable());
}

Volumes& volumes() {
    static Volumes system;
    // Tests that install their own instance must restore the previous one, because this keeps only
    // the raw pointer.
    return installed ? *installed : system;
}

Volumes* setVolumes(Volumes* v) {
    Volumes* previous = installed;
    installed = v;
    return previous;
}

}  // namespace output::file
