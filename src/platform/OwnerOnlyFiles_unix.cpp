/*
 * Swaps the process-wide creation mask, so files made by other threads are affected too.
 */
#include "platform/OwnerOnlyFiles.h"

#include <sys/stat.h>

namespace de4 {

OwnerOnlyFiles::OwnerOnlyFiles() : earlier_(::umask(077)) {}

OwnerOnlyFiles::~OwnerOnlyFiles() {
    ::umask(static_cast<mode_t>(earlier_));
}

}  // namespace de4
