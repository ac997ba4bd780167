/*
 * Checks runtime::sha256, which writes a 32-byte digest into the caller's buffer, against three
 * known digests and against QCryptographicHash over random data of many lengths.
 */
#include "runtime/sha256.h"

#include <QCryptographicHash>
#include <QList>
#include <gtest/gtest.h>
#include <random>

namespace {

QByteArray digest(QByteArrayView data)
{
    char out[32];
    runtime::sha256(data, out);
    return QByteArray(out, 32);
}

TEST(Sha256, KnownDigests)
{
    EXPECT_EQ(digest("").toHex(), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    EXPECT_EQ(digest("abc").toHex(), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    EXPECT_EQ(digest("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq").toHex(),
              "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1");
}

// Every length around the block and padding boundaries, and a few large ones.
TEST(Sha256, EqualsTheReferenceAtEveryLength)
{
    // A fixed seed, so a failing length reproduces.
    std::mt19937 rng(18);
    QByteArray data(70000, Qt::Uninitialized);
    for (char& c : data)
        c = char(rng());
    // Lengths 0 to 300 cross several 64-byte blocks and the 55/56 step where the padding byte and
    // 8-byte length no longer fit in the last block.
    QList<qsizetype> lengths;
    for (qsizetype n = 0; n <= 300; ++n)
        lengths << n;
    lengths << 1023 << 1024 << 1025 << 2993 << 65536 << 70000;
    for (const qsizetype n : lengths) {
        // The view starts 3 bytes in, off any alignment; at 70000 it is 3 shorter, so 3 + 69997
        // ends exactly at the buffer's end.
        const QByteArrayView part(data.constData() + 3, n - (n == 70000 ? 3 : 0));
        EXPECT_EQ(digest(part), QCryptographicHash::hash(part, QCryptographicHash::Sha256)) << n;
    }
}

} // namespace
