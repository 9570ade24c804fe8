#pragma once
// Why a file could not be written, in the user's words: the name is a
// folder, the folder is missing, there is no permission, the disk is full,
// or, for anything else, a general reason. Called right after the failed
// open, write or commit, so that the system's error number still tells why.

#include <QFileDevice>
#include <QString>
#include <cerrno>

namespace zq {

QString writeFailureReason(const QString& path, const QFileDevice& file, int systemError = errno);

}  // namespace zq
