/*
 * Builds the notes Open shows when a table's key or password entries were taken over to the
 * device's loops. Both kinds share one sentence and differ only in the noun and in what became of
 * loop marks beyond the count.
 */
#include "editor/StoredLoops.h"

namespace StoredLoops {

namespace {

QString note(const QString &table, const QString &entries, int32_t loops, const TakenOver &taken, const QString &beyond)
{
    // No entry taken over means no note, so the caller gets empty text and has nothing to show.
    if (taken.entries == 0)
        return {};
    QString text = QStringLiteral("Таблица «%1»: %2, сохранённых в файле не для %3 шлейфов прибора: %4")
                       .arg(table, entries)
                       .arg(loops)
                       .arg(taken.entries);
    // The invalid entries are counted among all taken over and named only when there are some: 4
    // entries with 1 invalid adds "(из них … : 1)".
    if (taken.invalid > 0)
        text += QStringLiteral(" (из них с неверным числом шлейфов: %1)").arg(taken.invalid);
    return text + QStringLiteral(". Они показаны для %1 шлейфов; ").arg(loops) + beyond;
}

} // namespace

bool IsValid(int32_t loops, int32_t most)
{
    // Zero loops is a valid count: with most 8, 0 through 8 pass and -1 and 9 do not.
    return loops >= 0 && loops <= most;
}

QString KeysNote(const QString &table, int32_t loops, const TakenOver &taken)
{
    return note(
        table, QStringLiteral("ключей"), loops, taken,
        QStringLiteral("отметки шлейфов сверх %1 сохранены в ключах и записываются в прибор как были.").arg(loops));
}

QString PasswordsNote(const QString &table, int32_t loops, const TakenOver &taken)
{
    return note(table, QStringLiteral("паролей"), loops, taken,
                QStringLiteral("отметки шлейфов сверх %1 отброшены, отметки недостающих шлейфов сняты.").arg(loops));
}

} // namespace StoredLoops
