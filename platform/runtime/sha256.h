#pragma once
// SHA-256, with the processor's SHA instructions where it has them.

#include <QByteArrayView>

namespace runtime {

// Writes the 32-byte digest of data to out.
void sha256(QByteArrayView data, char* out);

} // namespace runtime
