#pragma once

#include "catalogue/XmlDocument.h"

#include <QHash>
#include <QList>
#include <QString>

class TreeNodes;

// A .DEV file may hold any number of keys, while a key page takes no more than its catalogue
// table's max_key_count. Used as the filter of the file's read, this keeps, per table name,
// the first keys up to that count and leaves the rest out of the read altogether; keys of a
// table (or a device) the catalogue lacks are never shown, and none of them is kept.
class FileKeyLimit {
public:
    // The catalogue must stay as it is while the filter is used.
    explicit FileKeyLimit(const TreeNodes &catalogue);

    XmlDocument::ElementFilter filter();

    // Catalogue key tables that lost keys, in the order the file first named them.
    struct LeftOut {
        QString table;
        int limit = 0;
        qsizetype keys = 0;
    };
    QList<LeftOut> leftOut() const;

private:
    struct Count {
        int limit = 0;
        bool keyTable = false; // a key table of the file's device in the catalogue
        qsizetype kept = 0;
        qsizetype leftOut = 0;
    };

    bool keep(const xmlNode *parent, const xmlChar *name);
    Count countOf(const xmlNode *table);

    const TreeNodes &catalogue_;
    QHash<QString, Count> counts_;
    QList<QString> order_;
};
