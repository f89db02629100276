#include "editor/KeyClashes.h"

#include "catalogue/RecordTreeView.h"
#include "exchange/KeyNumber.h"

#include <QApplication>
#include <QHash>
#include <QLabel>
#include <QStyle>
#include <memory>

namespace KeyClashes {

namespace {

QString quotedName(const TreeNode *node)
{
    const CKey *key = node->record<CKey>();
    return QStringLiteral("«") + (key ? key->name : node->text) + QStringLiteral("»");
}

// "«a» и «b»", "«a», «b» и «c»".
QString namesOf(const QList<const TreeNode *> &keys)
{
    QStringList names;
    for (const TreeNode *key : keys)
        names << quotedName(key);
    const QString last = names.takeLast();
    return names.join(QStringLiteral(", ")) + QStringLiteral(" и ") + last;
}

} // namespace

QList<Clash> Of(const RecordTreeView *tree)
{
    QList<Clash> found;
    QHash<int32_t, qsizetype> byNumber;
    QHash<int32_t, const TreeNode *> first;
    const TreeNodes &nodes = *tree->Items();
    for (int i = 0; i < nodes.topCount(); ++i) {
        const TreeNode *node = nodes.top(i);
        const CKey *key = node->record<CKey>();
        const std::optional<int32_t> number = key ? KeyNumber::ofKey(*key) : std::nullopt;
        if (!number)
            continue;
        if (const auto clash = byNumber.constFind(*number); clash != byNumber.cend()) {
            found[*clash].keys.append(node);
        } else if (const auto earlier = first.constFind(*number); earlier != first.cend()) {
            byNumber.insert(*number, found.size());
            found.append({*number, {*earlier, node}});
        } else {
            first.insert(*number, node);
        }
    }
    return found;
}

QString Problem(const QList<Clash> &clashes)
{
    if (clashes.isEmpty())
        return {};
    QStringList each;
    for (const Clash &clash : clashes)
        each << QStringLiteral("у ключей %1 один номер %2").arg(namesOf(clash.keys)).arg(clash.number);
    QString text = each.join(QStringLiteral("; ")) +
                   QStringLiteral(". В приборе под одним номером хранится один ключ: дайте ключам разные номера.");
    text[0] = text[0].toUpper();
    return text;
}

void MarkOnPage(RecordTreeView *tree, QLabel *note)
{
    // The hint of every clashing key, kept from one change of the list to the next.
    auto hints = std::make_shared<QHash<const TreeNode *, QString>>();
    const QIcon warning = QApplication::style()->standardIcon(QStyle::SP_MessageBoxWarning);
    tree->recordModel()->setMarkProvider([hints, warning](const TreeNode *node, int role) -> QVariant {
        const auto hint = hints->constFind(node);
        if (hint == hints->cend())
            return {};
        switch (role) {
        case Qt::ForegroundRole:
            return QColor(Qt::red);
        case Qt::DecorationRole:
            return warning;
        case Qt::ToolTipRole:
        case Qt::AccessibleDescriptionRole:
            return *hint;
        default:
            return {};
        }
    });
    note->hide();
    const auto update = [tree, note, hints] {
        const QList<Clash> clashes = Of(tree);
        hints->clear();
        for (const Clash &clash : clashes)
            for (const TreeNode *key : clash.keys) {
                QList<const TreeNode *> others = clash.keys;
                others.removeOne(key);
                hints->insert(
                    key, QStringLiteral("Номер %1 есть и у %2 %3: пока номера совпадают, ключи в прибор не записать.")
                             .arg(clash.number)
                             .arg(others.size() == 1 ? QStringLiteral("ключа") : QStringLiteral("ключей"))
                             .arg(others.size() == 1 ? quotedName(others.first()) : namesOf(others)));
            }
        note->setText(Problem(clashes));
        note->setVisible(!clashes.isEmpty());
        tree->viewport()->update();
    };
    const TreeNodes *nodes = tree->Items();
    QObject::connect(nodes, &TreeNodes::nodeInserted, note, update);
    QObject::connect(nodes, &TreeNodes::nodeRemoved, note, update);
    QObject::connect(nodes, &TreeNodes::nodeChanged, note, update);
    QObject::connect(nodes, &TreeNodes::reset, note, update);
    update();
}

} // namespace KeyClashes
