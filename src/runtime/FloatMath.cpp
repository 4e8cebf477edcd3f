/*
 * Raises the math errors for the inline checks, out of line.
 */
#include "runtime/FloatMath.h"

namespace rt {

void RaiseMathFault(bool invalid)
{
    if (invalid) {
        throw EInvalidOp();
    }
    throw EOverflow();
}

}  // namespace rt
