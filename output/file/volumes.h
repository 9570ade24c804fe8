#pragma once
// The volumes the folder chooser offers and the free space on them, behind
// an interface so that tests can offer volumes of their own.

#include <QString>
#include <cstdint>
#include <vector>

namespace output::file {

struct Volume {
    QString root;  // the root path, with its closing separator
    QString name;  // the volume's label (may be empty)
    bool ready = true;
};

class Volumes {
public:
    virtual ~Volumes();
    // The mounted volumes that hold files, in the order the system gives them.
    virtual std::vector<Volume> list() const;
    // The bytes the user may still write on the volume holding `path`; 0
    // when the volume is not ready, full or read-only, or the path has none.
    virtual int64_t freeBytes(const QString& path) const;
};

// The volumes in use; the system's unless a test installed others.
Volumes& volumes();
// Installs volumes (nullptr: back to the system's); returns the previous ones.
Volumes* setVolumes(Volumes* v);

}  // namespace output::file
