/*
 * Builds a zip archive wholly in memory: an empty libzip buffer source takes the archive, each
 * entry is added as a buffer source over its own bytes and set to deflate, zip_close writes
 * everything into the buffer, and the buffer is then read back into a QByteArray. Each failure
 * goes through fail, which raises PlatformError with libzip's reason; the overload taking the
 * archive discards it first, so no half-built archive is left open.
 */
#include "export/ZipArchive.h"

#include "platform/Exceptions.h"

#include <memory>
#include <zip.h>

namespace WordExport {

namespace {

[[noreturn]] void fail(const char *reason)
{
    throw PlatformError(QStringLiteral("Не удалось собрать архив документа: ") + QString::fromLocal8Bit(reason));
}

// The reason is copied before zip_discard, because the text zip_strerror gives belongs to the
// archive and goes with it.
[[noreturn]] void fail(zip_t *archive)
{
    const QByteArray reason = zip_strerror(archive);
    zip_discard(archive);
    fail(reason.constData());
}

// Owns the error record used while opening, so its message is released on every path, also when
// fail throws.
struct ErrorRelease {
    zip_error_t error;
    ErrorRelease() { zip_error_init(&error); }
    ~ErrorRelease() { zip_error_fini(&error); }
};

struct SourceRelease {
    void operator()(zip_source_t *source) const { zip_source_free(source); }
};

} // namespace

QByteArray ZipArchive(const QList<ZipEntry> &entries)
{
    ErrorRelease opening;
    // The archive is written into this buffer source, which outlives the archive object.
    std::unique_ptr<zip_source_t, SourceRelease> buffer(zip_source_buffer_create(nullptr, 0, 0, &opening.error));
    if (!buffer)
        fail(zip_error_strerror(&opening.error));
    // ZIP_TRUNCATE makes the empty buffer a new archive rather than reading it as an existing one.
    zip_t *archive = zip_open_from_source(buffer.get(), ZIP_TRUNCATE, &opening.error);
    if (!archive)
        fail(zip_error_strerror(&opening.error));
    // Taken only once opening succeeded: the archive now holds the buffer, and this extra
    // reference keeps it alive past zip_close so its bytes can be read; the unique_ptr drops the
    // last reference.
    zip_source_keep(buffer.get());

    for (const ZipEntry &entry : entries) {
        // The entries' bytes stay alive until zip_close has read them.
        zip_source_t *source =
            zip_source_buffer(archive, entry.content.constData(), zip_uint64_t(entry.content.size()), 0);
        if (!source)
            fail(archive);
        const zip_int64_t index = zip_file_add(archive, entry.name.toUtf8().constData(), source, ZIP_FL_ENC_UTF_8);
        if (index < 0) {
            // A source the archive refused is still the caller's to free.
            zip_source_free(source);
            fail(archive);
        }
        // Level 1 is deflate's fastest setting.
        if (zip_set_file_compression(archive, zip_uint64_t(index), ZIP_CM_DEFLATE, 1) < 0)
            fail(archive);
    }
    if (zip_close(archive) < 0)
        fail(archive);

    // After zip_close the buffer source holds the finished archive; its stat gives the byte count
    // to read.
    zip_source_t *written = buffer.get();
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_source_stat(written, &stat) < 0 || zip_source_open(written) < 0)
        fail(zip_error_strerror(zip_source_error(written)));
    QByteArray bytes(qsizetype(stat.size), Qt::Uninitialized);
    const zip_int64_t read = zip_source_read(written, bytes.data(), stat.size);
    zip_source_close(written);
    // A short read is treated as a failure, never returned as a truncated archive.
    if (read != zip_int64_t(stat.size))
        fail(zip_error_strerror(zip_source_error(written)));
    return bytes;
}

} // namespace WordExport
