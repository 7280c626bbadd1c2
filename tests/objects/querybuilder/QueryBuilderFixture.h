/*
 * Gives the query builder tests one shared schema and one shared list of statements to run against
 * it. fill() replaces the content of a Metadata inside one beginUpdate() and endUpdate() pair, and
 * fixedSet() returns SELECT texts that read just the three qb_ tables, so they parse with or
 * without the quoted objects. The dialect ties the two together: it has to be set on the metadata
 * before fill(), which takes the quote characters from it, and it decides in fixedSet() whether
 * LIMIT and TOP statements are added. Neither function keeps state between calls.
 */
#pragma once

#include "objects/querybuilder/Metadata.h"

#include <QStringList>

// A small shop as the dialog would load it: customers with their orders, the orders' items,
// and two objects whose names need quotes. Customers are the master of orders.
namespace QueryBuilderFixture {

inline void fill(qb::Metadata &metadata, bool withQuotedObjects = true)
{
    using qb::FieldType;
    metadata.beginUpdate();
    metadata.clear();
    // The order of the add calls is part of the contract, because tests place objects by position:
    // 0 is qb_customers, 1 qb_orders, 2 qb_items and 3 the quoted Users. A new object belongs at
    // the end, or those numbers point to another table.
    const int customers = metadata.addTable({}, QStringLiteral("qb_customers"));
    metadata.addField(customers, QStringLiteral("id"), FieldType::Integer, 4, true, "integer");
    metadata.addField(customers, QStringLiteral("name"), FieldType::WideString, 50, false, "text");
    metadata.addField(customers, QStringLiteral("city"), FieldType::WideString, 50, false, "text");
    const int orders = metadata.addTable({}, QStringLiteral("qb_orders"));
    metadata.addField(orders, QStringLiteral("id"), FieldType::Integer, 4, true, "integer");
    metadata.addField(orders, QStringLiteral("customer_id"), FieldType::Integer, 4, false, "int");
    metadata.addField(orders, QStringLiteral("total"), FieldType::Float, 8, false, "real");
    const int items = metadata.addTable({}, QStringLiteral("qb_items"));
    metadata.addField(items, QStringLiteral("id"), FieldType::Integer, 4, true, "integer");
    metadata.addField(items, QStringLiteral("order_id"), FieldType::Integer, 4, false, "integer");
    metadata.addField(items, QStringLiteral("qty"), FieldType::Integer, 4, false, "integer");
    // The one relation of the schema: the master is given by its index, the child by its name.
    // qb_items gets none, although it has an order_id, and tests count on it staying unjoined when
    // placed.
    metadata.addRelation(customers, {QStringLiteral("id")}, {}, QStringLiteral("qb_orders"),
                         {QStringLiteral("customer_id")});
    // Tests that run the SQL on a real database pass false, as their set-up creates just the three
    // qb_ tables.
    if (withQuotedObjects) {
        const QChar open = metadata.dialect().quoteOpen();
        const QChar close = metadata.dialect().quoteClose();
        const int users = metadata.addTable({}, open + QStringLiteral("Users") + close);
        metadata.addField(users, open + QStringLiteral("UserId") + close, FieldType::Integer, 4,
                          true, "integer");
        const int spaced = metadata.addView({}, open + QStringLiteral("my tbl") + close);
        metadata.addField(spaced, open + QStringLiteral("my field") + close, FieldType::String, 9,
                          false, "text");
    }
    metadata.endUpdate();
}

// The fixed set: each join kind, aliases, ORDER BY, GROUP BY with HAVING; LIMIT and TOP where
// the dialect has them.
inline QStringList fixedSet(const qb::Dialect &dialect)
{
    // The text "FULL JOIN" is also searched for by the test that runs this set, to leave the
    // statement out on MariaDB, so its spelling has to stay.
    QStringList set = {
        "SELECT c.name, o.total FROM qb_customers c INNER JOIN qb_orders o ON c.id = o.customer_id",
        "SELECT c.name, o.total FROM qb_customers c LEFT JOIN qb_orders o ON c.id = o.customer_id",
        "SELECT c.name, o.total FROM qb_orders o RIGHT OUTER JOIN qb_customers c "
        "ON o.customer_id = c.id",
        "SELECT c.name, o.total FROM qb_customers c FULL JOIN qb_orders o ON c.id = o.customer_id",
        "SELECT c.name AS customer, c.city town FROM qb_customers AS c",
        "SELECT DISTINCT c.city, c.name FROM qb_customers c ORDER BY c.city DESC, c.name",
        "SELECT c.city, COUNT(o.id) AS n FROM qb_customers c LEFT JOIN qb_orders o "
        "ON c.id = o.customer_id GROUP BY c.city HAVING COUNT(o.id) > 1 ORDER BY n",
        "SELECT c.name, i.qty FROM qb_customers c JOIN qb_orders o ON c.id = o.customer_id "
        "JOIN qb_items i ON o.id = i.order_id AND i.qty > 1 WHERE c.city = 'Oulu' OR c.id < 3",
        "SELECT * FROM qb_customers, qb_items",
        "SELECT c.*, o.id FROM qb_customers c, qb_orders o WHERE c.id = o.customer_id",
        "SELECT c.name FROM qb_customers c WHERE c.id IN (SELECT customer_id FROM qb_orders)",
    };
    if (dialect.hasLimit()) {
        set << "SELECT c.name FROM qb_customers c ORDER BY c.name LIMIT 2"
            << "SELECT c.name FROM qb_customers c ORDER BY c.name LIMIT 2 OFFSET 1";
    }
    if (dialect.hasTop())
        set << "SELECT TOP 2 c.name FROM qb_customers c ORDER BY c.name";
    return set;
}

} // namespace QueryBuilderFixture
