/*
 * Both members are defaulted, so creating or destroying the object changes nothing.
 */
#include "platform/OwnerOnlyFiles.h"

namespace de4 {

OwnerOnlyFiles::OwnerOnlyFiles() = default;

OwnerOnlyFiles::~OwnerOnlyFiles() = default;

}  // namespace de4
