/*
 * Tests Ownership, which records an owner for each object apart from its Qt parent and searches by
 * object name through the recorded owners. findByName takes a depth: 1 looks only at what the root
 * owns directly, and each further level goes one owner deeper. A name not found within that depth
 * gives nullptr. An object that is deleted drops out of its owner's list.
 */
#include "platform/Ownership.h"

#include <QLabel>
#include <QTabWidget>
#include <QTest>

// Lookups follow who owns a control, not where it sits.
class OwnershipTest : public QObject {
    Q_OBJECT
private slots:
    void depthFollowsOwnership()
    {
        QTabWidget pages;
        auto *page = new QWidget;
        page->setObjectName(QStringLiteral("ts4"));
        // Ownership is recorded before addTab gives the page another Qt parent, and the lookups
        // below follow the recorded owner.
        Ownership::own(&pages, page);
        pages.addTab(page, QStringLiteral("Таблица"));
        // create takes the owner first and the parent widget second.
        auto *panel = Ownership::create<QWidget>(page, page, QStringLiteral("panKey4"));
        // Placed on the panel, owned by the page.
        auto *edit = Ownership::create<QLabel>(page, panel, QStringLiteral("edit4"));
        auto *deep = Ownership::create<QLabel>(panel, panel, QStringLiteral("labDeep4"));

        QCOMPARE(Ownership::findByName(QStringLiteral("ts4"), &pages, 1), page);
        // edit4 is owned by page, one level below pages: depth 1 misses it and depth 2 finds it.
        QCOMPARE(Ownership::findByName(QStringLiteral("edit4"), &pages, 1), nullptr);
        QCOMPARE(Ownership::findByName(QStringLiteral("edit4"), &pages, 2), edit);
        // labDeep4 is owned by panel, which page owns: three levels from pages, two from page.
        QCOMPARE(Ownership::findByName(QStringLiteral("labDeep4"), &pages, 2), nullptr);
        QCOMPARE(Ownership::findByName(QStringLiteral("labDeep4"), &pages, 3), deep);
        QCOMPARE(Ownership::findByName(QStringLiteral("labDeep4"), page, 2), deep);
        // Names are matched with their case.
        QCOMPARE(Ownership::findByName(QStringLiteral("EDIT4"), &pages, 3), nullptr);
        // A null root finds nothing.
        QCOMPARE(Ownership::findByName(QStringLiteral("nothing"), nullptr, 3), nullptr);
    }

    // Pre-order, depth first: what the first component owns is searched before its sibling.
    void firstMatchInOwnershipOrder()
    {
        QObject root;
        auto *first = new QObject(&root);
        auto *second = new QObject(&root);
        auto *inner = new QObject(first);
        second->setObjectName(QStringLiteral("x"));
        inner->setObjectName(QStringLiteral("x"));
        Ownership::own(&root, first);
        Ownership::own(&root, second);
        Ownership::own(first, inner);
        // At depth 2 the search enters first and meets inner before it reaches second.
        QCOMPARE(Ownership::findByName(QStringLiteral("x"), &root, 2), inner);
        // At depth 1 inner is out of reach, so second is the first match.
        QCOMPARE(Ownership::findByName(QStringLiteral("x"), &root, 1), second);
    }

    void freedComponentsAreGone()
    {
        QObject root;
        auto *child = new QObject(&root);
        child->setObjectName(QStringLiteral("gone"));
        Ownership::own(&root, child);
        delete child;
        // Deleting child must also take it out of root's list, so the search gives nullptr rather
        // than the freed object.
        QCOMPARE(Ownership::findByName(QStringLiteral("gone"), &root, 1), nullptr);
        QVERIFY(Ownership::owned(&root).isEmpty());
    }
};

QTEST_MAIN(OwnershipTest)
#include "tst_ownership.moc"
