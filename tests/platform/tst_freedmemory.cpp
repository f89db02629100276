// Freed memory goes back to the system: a large block as it is freed, also after larger ones
// came and went, and the free blocks inside a heap when asked.

#include "platform/FreedMemory.h"
#include "support/ResidentMemory.h"

#include <QTest>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// A block of `bytes`, every page of it touched.
char *touched(size_t bytes)
{
    auto *block = static_cast<char *>(std::malloc(bytes));
    std::memset(block, 1, bytes);
    // Seen from outside, so the compiler keeps the block and its pages.
    asm volatile("" : : "r"(block) : "memory");
    return block;
}

} // namespace

class FreedMemoryTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
#ifdef __SANITIZE_ADDRESS__
        QSKIP("AddressSanitizer holds freed memory in a quarantine of its own");
#endif
    }

    // A flood's buffers come and go in blocks of many megabytes; one freed must not leave the
    // next, smaller ones resident inside the heap.
    void largeBlockGoesBackAsItIsFreed()
    {
        FreedMemory::giveBack();
        std::free(touched(4 * FreedMemory::LargeBlockBytes));
        const qint64 before = ResidentMemory::bytes();
        char *large = touched(FreedMemory::LargeBlockBytes);
        // Something taken after it keeps the heap from giving back its end.
        char *after = touched(64);
        std::free(large);
        const qint64 kept = ResidentMemory::bytes() - before;
        std::free(after);
        QVERIFY2(kept < FreedMemory::LargeBlockBytes / 4, qPrintable(QString::number(kept)));
    }

    // Small blocks freed inside a heap stay resident until the memory is given back.
    void freeBlocksInsideAHeapGoBack()
    {
        FreedMemory::giveBack();
        const qint64 before = ResidentMemory::bytes();
        constexpr int Blocks = 8192;
        std::vector<char *> blocks;
        for (int i = 0; i < Blocks; ++i)
            blocks.push_back(touched(512));
        char *after = touched(64);
        for (char *block : blocks)
            std::free(block);
        const qint64 held = ResidentMemory::bytes() - before;
        QVERIFY2(held >= qint64(Blocks) * 512 / 2, qPrintable(QString::number(held)));
        FreedMemory::giveBack();
        const qint64 kept = ResidentMemory::bytes() - before;
        std::free(after);
        QVERIFY2(kept < held / 2, qPrintable(QStringLiteral("%1 of %2").arg(kept).arg(held)));
    }
};

QTEST_APPLESS_MAIN(FreedMemoryTest)
#include "tst_freedmemory.moc"
