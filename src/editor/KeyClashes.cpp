#include "editor/KeyClashes.h"

#include "catalogue/RecordTreeView.h"
#include "exchange/KeyNumber.h"

#include <QApplication>
#include <QHash>
#include <QLabel>
#include <QStyle>
#include <algorithm>
#include <memory>

namespace KeyClashes {

namespace {

QString nameOf(const TreeNode *node)
{
    const CKey *key = node->record<CKey>();
    return key ? key->name : node->text;
}

// A key's place as its row in the list shows it: the number the row's text begins with (a key
// opened from a file without the master key shows its entry number there).
int placeOf(const TreeNode *node)
{
    bool shown = false;
    const int place = node->text.section(QLatin1Char('.'), 0, 0).toInt(&shown);
    return shown ? place : node->index() + 1;
}

// "a", "a и b", "a, b и c".
QString joined(QStringList parts)
{
    const QString last = parts.takeLast();
    return parts.isEmpty() ? last : parts.join(QStringLiteral(", ")) + QStringLiteral(" и ") + last;
}

// The keys by their names: "«a» и «b»", "«a», «b» и «c»". Names alone cannot tell apart keys of
// one name, so a name more keys of the clash share comes once, with the places of the keys
// named: "«a» (2 и 4 в списке) и «b»".
QString namesOf(const QList<const TreeNode *> &keys, const Clash &clash)
{
    QStringList names;
    QHash<QString, QStringList> places;
    for (const TreeNode *key : keys) {
        const QString name = nameOf(key);
        if (!places.contains(name))
            names << name;
        places[name] << QString::number(placeOf(key));
    }
    QStringList parts;
    for (const QString &name : names) {
        QString part = QStringLiteral("«") + name + QStringLiteral("»");
        const auto sharesName = [&name](const TreeNode *key) { return nameOf(key) == name; };
        if (std::count_if(clash.keys.cbegin(), clash.keys.cend(), sharesName) > 1)
            part += QStringLiteral(" (") + joined(places[name]) + QStringLiteral(" в списке)");
        parts << part;
    }
    return joined(parts);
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
        each << QStringLiteral("у ключей %1 один номер %2")
                    .arg(namesOf(clash.keys, clash), QString::number(clash.number));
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
                             .arg(QString::number(clash.number),
                                  others.size() == 1 ? QStringLiteral("ключа") : QStringLiteral("ключей"),
                                  namesOf(others, clash)));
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
