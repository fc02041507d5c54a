/*
 * Compares what stat finds after following symbolic links; if either call fails, the names count
 * as different files.
 */
#include <sys/stat.h>

#include "platform/Arguments.h"
#include "platform/SameFile.h"

namespace de4 {

bool SameFile(const QString& a, const QString& b) {
    struct stat sa {};
    struct stat sb {};
    if (::stat(NativeName(a).c_str(), &sa) != 0 || ::stat(NativeName(b).c_str(), &sb) != 0) {
        return false;
    }
    return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

}  // namespace de4
