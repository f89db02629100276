/*
 * Keeps, for each owner, the list of components it owns in a child object stored on a dynamic
 * property, so that lookups follow ownership and not the Qt parent tree. own appends in creation
 * order, and owned reads the list back, skipping components already destroyed, which QPointer
 * turns to null.
 */
#include "platform/Ownership.h"

#include <QPointer>
#include <QVariant>

namespace Ownership {

namespace {

const char *const ListProperty = "tornelOwnedComponents";

class OwnedList : public QObject {
public:
    using QObject::QObject;
    QList<QPointer<QObject>> components;
};

// With create false, an owner that has no list gives null. With create true, the list is made as
// the owner's child, so it is deleted with the owner, and it is stored on the property.
OwnedList *listOf(const QObject *owner, bool create)
{
    auto *list = owner->property(ListProperty).value<QObject *>();
    if (list || !create)
        return static_cast<OwnedList *>(list);
    auto *made = new OwnedList(const_cast<QObject *>(owner));
    const_cast<QObject *>(owner)->setProperty(ListProperty, QVariant::fromValue<QObject *>(made));
    return made;
}

} // namespace

void own(QObject *owner, QObject *component)
{
    listOf(owner, true)->components.append(component);
}

QList<QObject *> owned(const QObject *owner)
{
    QList<QObject *> result;
    if (const OwnedList *list = listOf(owner, false)) {
        for (const QPointer<QObject> &component : list->components)
            if (component)
                result.append(component.data());
    }
    return result;
}

QObject *findByName(const QString &name, const QObject *root, int depth)
{
    if (!root)
        return nullptr;
    // A component's own tree is searched before its next sibling is looked at, so at depth 2 a
    // match owned by the first component is found before the second component is checked.
    for (QObject *component : owned(root)) {
        if (component->objectName() == name)
            return component;
        if (depth > 1)
            if (QObject *found = findByName(name, component, depth - 1))
                return found;
    }
    return nullptr;
}

} // namespace Ownership
