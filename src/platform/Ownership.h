#pragma once

#include <QList>
#include <QObject>

// Who owns a generated control is not where it is placed: a page owns the edits that sit on
// its panels, and a tab widget moves its pages into an inner stack. Lookups by name follow
// ownership, so owners keep the list of what they own, in creation order.
namespace Ownership {

void own(QObject *owner, QObject *component);
QList<QObject *> owned(const QObject *owner);

// Creates a component of type T placed on `parent`, owned by `owner` and named `name`.
template <class T, class... Args> T *create(QObject *owner, QWidget *parent, const QString &name, Args &&...args)
{
    T *component = new T(std::forward<Args>(args)..., parent);
    component->setObjectName(name);
    own(owner, component);
    return component;
}

// Depth-first, pre-order search of `root`'s owned components by exact name, `depth` levels
// deep: depth 1 looks at what root owns, depth 2 also at what those own, and so on.
QObject *findByName(const QString &name, const QObject *root, int depth);

} // namespace Ownership
