#pragma once

#include "catalogue/XmlDocument.h"

#include <QHash>
#include <QList>
#include <QString>
#include <vector>

class TreeNodes;

// A .DEV file may hold any number of keys and passwords, and any number of loop flags in each,
// while the pages take no more than the catalogue's tables and loops give room for. Used as the
// filter of the file's read, this keeps, per table, the first keys (or passwords) up to the
// max_key_count of the catalogue table the file's table is shown as (the one of its name at its
// place among the tables of that name), and of each the loop flags any key (or password) can
// hold; the rest stays out of the read altogether. Keys and passwords of a table (or a device) the
// catalogue lacks, or outside any table, are never shown, and none of them is kept.
class FileEntryLimit {
public:
    // The catalogue must stay as it is while the filter is used.
    explicit FileEntryLimit(const TreeNodes &catalogue);

    XmlDocument::ElementFilter filter();

    // Catalogue key and password tables that lost entries or flags, in the order the file first
    // named them.
    struct LeftOut {
        QString table;
        bool passwords = false; // a password table, else a key table
        int limit = 0;
        qsizetype entries = 0;
        qsizetype flags = 0; // of the entries kept
    };
    QList<LeftOut> leftOut() const;

private:
    struct Count {
        QString table;
        int limit = 0;
        bool shown = false; // a table of the file's device in the catalogue, of the entry's kind
        bool passwords = false;
        qsizetype kept = 0;
        qsizetype leftOut = 0;
        qsizetype flagsLeftOut = 0;
    };
    // The flags seen so far of one key or password kept.
    struct Owner {
        qsizetype held = 0;
        qsizetype seen = 0;
        std::size_t count = 0;
    };

    bool keep(const xmlNode *parent, const xmlChar *name);
    bool keepEntry(const xmlNode *parent, bool password);
    bool keepFlag(const xmlNode *parent, bool ofPassword);
    Count countOf(const xmlNode *table, bool password) const;

    const TreeNodes &catalogue_;
    std::vector<Count> counts_; // in the order the file first named them
    // By the file's table element.
    QHash<const xmlNode *, std::size_t> keyCounts_;
    QHash<const xmlNode *, std::size_t> passCounts_;
    QHash<const xmlNode *, Owner> owners_;
};
