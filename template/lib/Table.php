<?php
namespace Varnisto;

defined('VARNISTO_RUNTIME') || (http_response_code(404) && exit);

/**
 * The SQL of one generated object. Every identifier comes from its description and is quoted by
 * the dialect; every value of the request is bound. Rows are read as name => value maps.
 */
final class Table
{
    private const AGGREGATES = ['COUNT' => 'COUNT', 'TOTAL' => 'SUM', 'AVERAGE' => 'AVG'];
    /** The most words of a quick search that are looked for. */
    public const SEARCH_WORDS = 10;

    private Db $db;
    private Dialect $dialect;
    private array $object;
    /** The fields by raw name. */
    private array $fields = [];
    /** keyFields(), once worked out (a list asks for every row). */
    private ?array $keyFields = null;
    /** The object's filter (SQL), in parentheses in every statement that reads or changes rows. */
    private string $filter = '';
    /** User ID predicates ([sql, values]) by the right they guard; reads use $readRight. */
    private array $restrictions = [];
    private int $readRight = 0;
    /** Column values every added row gets; columns an update leaves alone. */
    private array $forcedValues = [];
    private array $keptColumns = [];
    /** The detail rows' UPDATEs ([sql, values]) that go with the next update of a table (cascading()). */
    private static array $cascades = [];

    public function __construct(Db $db, array $object)
    {
        $this->db = $db;
        $this->dialect = $db->dialect();
        $this->object = $object;
        foreach ((array)($object['fields'] ?? []) as $field) {
            $this->fields[(string)$field['name']] = $field;
        }
    }

    public function db(): Db
    {
        return $this->db;
    }

    /** The object's filter (Search::filterOf); '' for none. */
    public function setFilter(string $sql): void
    {
        $this->filter = \trim($sql);
    }

    /**
     * Limits the rows to a user's (Security::restrictTable): $restrictions maps a right to its
     * bound predicate, reads use the one of $readRight, updates Edit's and deletes Delete's;
     * an added row gets $forced, an update never writes the $kept columns.
     */
    public function restrict(array $restrictions, int $readRight, array $forced, array $kept): void
    {
        $this->restrictions = $restrictions;
        $this->readRight = $readRight;
        $this->forcedValues = $forced;
        $this->keptColumns = $kept;
    }

    /** A WHERE part ('' or " WHERE ...") with the filter and the user's predicate put before it. */
    public function filtered(string $where, ?int $right = null): string
    {
        $parts = $this->filter !== '' ? [$this->filter] : [];
        $restriction = $this->restrictions[$right ?? $this->readRight][0] ?? '';
        if ($restriction !== '') {
            $parts[] = $restriction;
        }
        $rest = \trim($where);
        if ($rest !== '') {
            if (\strncasecmp($rest, 'WHERE ', 6) !== 0) {
                throw new \LogicException('Not a WHERE part');
            }
            $parts[] = \substr($rest, 6);
        }
        if (!$parts) {
            return '';
        }
        return \count($parts) === 1 && $rest !== '' ? ' ' . $rest : ' WHERE (' . \implode(') AND (', $parts) . ')';
    }

    /** The values of filtered()'s text: the user's predicate's before the WHERE part's. */
    private function bound(array $values, ?int $right = null): array
    {
        $restriction = $this->restrictions[$right ?? $this->readRight][1] ?? [];
        return $restriction ? \array_merge($restriction, \array_values($values)) : $values;
    }

    /** The values of a statement that reads with filtered()'s text (reports build their own SELECTs). */
    public function filteredValues(array $values): array
    {
        return $this->bound($values);
    }

    /** The object's name, with its schema when it has one, quoted. */
    public function quotedName(): string
    {
        // A custom view reads its stored SELECT as a derived table.
        if (\trim((string)($this->object['customViewSql'] ?? '')) !== '') {
            return CustomSql::derivedTable((string)$this->object['customViewSql'], $this->dialect);
        }
        // A linked table reads its source table, whose name may differ from the object's.
        $name = $this->dialect->quoteIdentifier((string)($this->object['sourceTable'] ?? $this->object['name']));
        $schema = (string)($this->object['schema'] ?? '');
        return $schema !== '' ? $this->dialect->quoteIdentifier($schema) . '.' . $name : $name;
    }

    public function column(array $field): string
    {
        // A custom field is its expression wherever it is compared, sorted or summed (a field
        // without one leaves the module unloaded).
        if (isset($field['expression']) && CustomSql::isCustomField($field)) {
            return CustomSql::expression($field);
        }
        return $this->dialect->quoteIdentifier((string)$field['name']);
    }

    /** The fields for which $test is true, in description order. */
    public function fields(?callable $test = null): array
    {
        return \array_values($test ? \array_filter($this->fields, $test) : $this->fields);
    }

    public function field(string $name): ?array
    {
        return $this->fields[$name] ?? null;
    }

    /** The fields of several lists, each once, in the order first seen. */
    public static function union(array ...$lists): array
    {
        $fields = [];
        foreach ($lists as $list) {
            foreach ($list as $field) {
                $fields[(string)$field['name']] ??= $field;
            }
        }
        return array_values($fields);
    }

    /** The key's fields in key order; [] when the object has no key. */
    public function keyFields(): array
    {
        if ($this->keyFields !== null) {
            return $this->keyFields;
        }
        $keys = [];
        foreach ((array)($this->object['key'] ?? []) as $name) {
            $field = $this->fields[(string)$name] ?? null;
            if ($field === null) {
                throw new \LogicException('Key field not described: ' . $name);
            }
            $keys[] = $field;
        }
        return $this->keyFields = $keys;
    }

    /**
     * The WHERE part of a quick search: any word in any of the fields, case folded. Returns
     * ['', []] when there is nothing to look for.
     */
    public function searchWhere(string $text, array $fields): array
    {
        $words = \preg_split('/\s+/u', \trim($text), -1, PREG_SPLIT_NO_EMPTY) ?: [];
        $words = \array_slice(\array_values(\array_unique($words)), 0, self::SEARCH_WORDS);
        if (!$words || !$fields) {
            return ['', []];
        }
        $this->db->prepareSearch();
        $conditions = [];
        $values = [];
        foreach ($words as $word) {
            foreach ($fields as $field) {
                $conditions[] = $this->dialect->containsCondition($this->column($field), (string)$field['kind']);
                $values[] = $this->dialect->containsPattern($word);
            }
        }
        return [' WHERE (' . \implode(' OR ', $conditions) . ')', $values];
    }

    /**
     * ORDER BY for the chosen field (or the default sort), with the key after it so that pages
     * never share or skip a row. '' when there is nothing to order by.
     */
    public function orderBy(?array $sortField, string $direction, array $defaultSort): string
    {
        $parts = [];
        $used = [];
        $add = function (array $field, string $dir) use (&$parts, &$used): void {
            if (isset($used[$field['name']])) {
                return;
            }
            $used[$field['name']] = true;
            $parts[] = $this->column($field) . (\strtoupper($dir) === 'DESC' ? ' DESC' : ' ASC');
        };
        if ($sortField !== null) {
            $add($sortField, $direction);
        } else {
            foreach ($defaultSort as $sort) {
                $field = $this->fields[(string)($sort['field'] ?? '')] ?? null;
                if ($field !== null) {
                    $add($field, (string)($sort['dir'] ?? 'ASC'));
                }
            }
        }
        foreach ($this->keyFields() as $key) {
            $add($key, 'ASC');
        }
        return $parts ? 'ORDER BY ' . \implode(', ', $parts) : '';
    }

    /**
     * The number of rows found and the aggregates over all of them, in one query.
     * Returns [count, [field name => value]].
     */
    public function countAndAggregates(string $where, array $values, array $aggregateFields): array
    {
        $parts = ['COUNT(*)'];
        foreach ($aggregateFields as $field) {
            $function = self::AGGREGATES[$field['aggregate']] ?? null;
            if ($function === null) {
                throw new \LogicException('Unknown aggregate: ' . $field['aggregate']);
            }
            $parts[] = $function . '(' . $this->column($field) . ')';
        }
        $row = $this->db->query('SELECT ' . \implode(', ', $parts) . ' FROM ' . $this->quotedName() . $this->filtered($where), $this->bound($values))
            ->fetch(\PDO::FETCH_NUM);
        $totals = [];
        foreach (\array_values($aggregateFields) as $i => $field) {
            $totals[$field['name']] = $row[$i + 1];
        }
        return [(int)$row[0], $totals];
    }

    /** One page of rows with the given fields. */
    public function select(array $fields, string $where, array $values, string $orderBy, int $limit, int $offset): array
    {
        $sql = $this->dialect->page('SELECT ' . $this->selectList($fields) . ' FROM ' . $this->quotedName() . $this->filtered($where),
            $orderBy, $limit, $offset);
        return $this->rows($this->db->query($sql, $this->bound($values)), $fields);
    }

    /**
     * One page of rows and the number of rows found, in one query: the count rides on every row
     * as an uncorrelated subquery, which the databases run once. (A window count would read every
     * row found before the page could be cut.) The count is null when the page is empty (nothing
     * found, or a page past the end), where the caller asks countAndAggregates() instead.
     * Returns [rows, count or null].
     */
    public function selectCounted(array $fields, string $where, array $values, string $orderBy, int $limit,
        int $offset): array
    {
        $from = ' FROM ' . $this->quotedName() . $this->filtered($where);
        $sql = $this->dialect->countedPage('SELECT ' . $this->selectList($fields), $from, $orderBy, $limit, $offset);
        // The count's placeholders come first in the text, then the page's: the same list twice.
        $statement = $this->db->query($sql, \array_merge($this->bound($values), $this->bound($values)));
        $names = \array_map(static fn($f) => (string)$f['name'], \array_values($fields));
        $rows = [];
        $total = null;
        while (($row = $statement->fetch(\PDO::FETCH_NUM)) !== false) {
            $total = (int)\array_pop($row);
            $rows[] = \array_combine($names, $row);
        }
        return [$rows, $total];
    }

    /**
     * The row with this key (field name => posted or linked text), or null when there is none
     * or the key's text cannot be a value of its column.
     */
    public function find(array $fields, array $key): ?array
    {
        $where = $this->keyWhere($key);
        if ($where === null) {
            return null;
        }
        try {
            $statement = $this->db->query('SELECT ' . $this->selectList($fields) . ' FROM ' . $this->quotedName() .
                $where[0], $where[1]);
        } catch (\PDOException $e) {
            // A key text the column's type refuses (data exception) names no record.
            if (\strncmp((string)$e->getCode(), '22', 2) === 0) {
                return null;
            }
            throw $e;
        }
        return $this->rows($statement, $fields)[0] ?? null;
    }

    /** INSERT of the given column values (field name => value); DEFAULT VALUES when none. */
    public function insert(array $values): void
    {
        $values = $this->forcedValues + $values;
        $this->db->prepareWrites();
        if (!$values) {
            $this->db->query($this->dialect->insertDefaultValues($this->quotedName()));
            return;
        }
        $columns = \array_map(fn($name) => $this->dialect->quoteIdentifier((string)$name), \array_keys($values));
        $this->db->query('INSERT INTO ' . $this->quotedName() . ' (' . \implode(', ', $columns) . ') VALUES (' .
            \implode(', ', \array_fill(0, \count($values), '?')) . ')', \array_values($values));
        if (Audit::audits($this->object)) {
            Audit::inserted($this, $this->object, $values, $this->insertedKey($values));
        }
    }

    /** The key of the row just added: its written key values, else the database's new ID. */
    private function insertedKey(array $values): array
    {
        $key = [];
        foreach ($this->keyFields() as $field) {
            if (\array_key_exists($field['name'], $values)) {
                $key[$field['name']] = $values[$field['name']];
            } else {
                try {
                    $key[$field['name']] = $this->db->pdo()->lastInsertId();
                } catch (\PDOException $e) {
                    $key[$field['name']] = '';
                }
            }
        }
        return $key;
    }

    /**
     * UPDATE of the given column values of the row with this key; false when the key is no value.
     * With $asRead (field name => value as read for the form) the row is changed only while it
     * still holds those values: the check is the UPDATE's own WHERE, so that of writers who read
     * the same values exactly one changes the row and the others get UpdateConflict (their
     * transaction is rolled back), also when they waited for the first one's lock.
     */
    public function update(array $values, array $key, array $asRead = []): bool
    {
        $cascade = $this->takeCascade();
        $where = $this->keyWhere($key, Security::EDIT, Concurrency::conditions($this, $asRead));
        if ($where === null) {
            return false;
        }
        $values = \array_diff_key($values, \array_flip($this->keptColumns));
        if (!$values) {
            return true;
        }
        $this->db->prepareWrites();
        $set = [];
        foreach (\array_keys($values) as $name) {
            $set[] = $this->dialect->quoteIdentifier((string)$name) . ' = ?';
        }
        $audited = Audit::audits($this->object);
        $old = $audited ? $this->find($this->fields(static fn($f) => \array_key_exists($f['name'], $values)), $key) : null;
        $changed = $this->updateWith($cascade, 'UPDATE ' . $this->quotedName() . ' SET ' . \implode(', ', $set) .
            $where[0], \array_merge(\array_values($values), $where[1]));
        if ($cascade && $changed === 0 && $this->dialect->name() === 'mysql') {
            // The detail rows already name the new key: without the row they must not stay.
            throw new UpdateConflict('The row whose key the details took was not updated');
        }
        if ($asRead && $changed === 0 && !$this->holdsUnchanged($where)) {
            throw new UpdateConflict('The row was changed after it was read');
        }
        if ($old !== null) {
            Audit::updated($this, $this->object, $key, $old, $values);
        }
        return true;
    }

    /**
     * Runs $work with the detail rows' UPDATEs ([sql, values]) of a cascade bound to the next
     * update() of $table, which writes them in the order its database's foreign keys accept.
     * Returns [what $work returned, whether an update() took them]; when none did, the caller
     * writes them itself.
     */
    public static function cascading(Table $table, array $statements, callable $work): array
    {
        $slot = self::cascadeSlot($table);
        self::$cascades[$slot] = $statements;
        try {
            $result = $work();
            return [$result, !\array_key_exists($slot, self::$cascades)];
        } finally {
            unset(self::$cascades[$slot]);
        }
    }

    private static function cascadeSlot(Table $table): string
    {
        return \spl_object_id($table->db) . ' ' . $table->quotedName();
    }

    private function takeCascade(): array
    {
        $slot = self::cascadeSlot($this);
        $statements = self::$cascades[$slot] ?? [];
        unset(self::$cascades[$slot]);
        return $statements;
    }

    /**
     * The UPDATE of a master row together with its cascade, ordered for the database's own
     * foreign keys on the detail rows (which refuse a master key that rows still name, and a
     * detail value no master has yet); the rows the UPDATE changed.
     */
    private function updateWith(array $cascade, string $sql, array $values): int
    {
        if (!$cascade) {
            return $this->db->query($sql, $values)->rowCount();
        }
        switch ($this->dialect->name()) {
            case 'pgsql':
                // One statement: PostgreSQL checks its immediate foreign keys at a statement's end.
                $with = [];
                $withValues = [];
                foreach (\array_values($cascade) as $i => [$detailSql, $detailValues]) {
                    $with[] = 'cascade' . $i . ' AS (' . $detailSql . ')';
                    $withValues = \array_merge($withValues, $detailValues);
                }
                return $this->db->query('WITH ' . \implode(', ', $with) . ' ' . $sql,
                    \array_merge($withValues, $values))->rowCount();
            case 'mysql':
                // InnoDB checks every row at once and defers nothing: the detail rows take the
                // new key first, unchecked, since their master has it only after the UPDATE,
                // which is checked.
                $this->db->query('SET foreign_key_checks = 0');
                try {
                    $this->runAll($cascade);
                } finally {
                    $this->db->query('SET foreign_key_checks = 1');
                }
                return $this->db->query($sql, $values)->rowCount();
            case 'sqlite':
                // Checked at the commit instead; SQLite switches it off again at the transaction's end.
                $this->db->query('PRAGMA defer_foreign_keys = ON');
                break;
        }
        $changed = $this->db->query($sql, $values)->rowCount();
        $this->runAll($cascade);
        return $changed;
    }

    private function runAll(array $statements): void
    {
        foreach ($statements as [$sql, $values]) {
            $this->db->query($sql, $values);
        }
    }

    /**
     * Whether the row of an UPDATE's WHERE that changed no row is there all the same: MySQL
     * counts only the rows whose values changed, so a row saved as it was read counts none. The
     * locking read sees the latest committed row, as the UPDATE did. The other databases count
     * the rows found.
     */
    private function holdsUnchanged(array $where): bool
    {
        if ($this->dialect->name() !== 'mysql') {
            return false;
        }
        return $this->db->query('SELECT COUNT(*) FROM ' . $this->quotedName() . $where[0] . ' FOR UPDATE', $where[1])
            ->fetchColumn() > 0;
    }

    /** DELETE of the row with this key; the number of rows deleted. */
    public function delete(array $key): int
    {
        $where = $this->keyWhere($key, Security::DELETE);
        if ($where === null) {
            return 0;
        }
        $this->db->prepareWrites();
        $old = Audit::audits($this->object) ? $this->find($this->fields(), $key) : null;
        $count = $this->db->query('DELETE FROM ' . $this->quotedName() . $where[0], $where[1])->rowCount();
        if ($old !== null && $count > 0) {
            Audit::deleted($this, $this->object, $key, $old);
        }
        return $count;
    }

    /**
     * " WHERE k1 = ? AND k2 = ?" with the key's values typed, or null when a value cannot be
     * one of its column (a whole number column given other text); $also: more [parts, values].
     */
    private function keyWhere(array $key, ?int $right = null, array $also = [[], []]): ?array
    {
        $keyFields = $this->keyFields();
        if (!$keyFields) {
            throw new \LogicException('The object has no key');
        }
        $parts = [];
        $values = [];
        foreach ($keyFields as $field) {
            $text = $key[$field['name']] ?? null;
            if ($text === null) {
                return null;
            }
            if ($field['kind'] === 'int') {
                if (!\preg_match('/^\s*-?\d{1,18}\s*$/', $text)) {
                    return null;
                }
                $value = (int)$text;
            } else {
                $value = $text;
            }
            $parts[] = $this->column($field) . ' = ?';
            $values[] = $value;
        }
        $parts = \array_merge($parts, $also[0]);
        $values = \array_merge($values, $also[1]);
        return [$this->filtered(' WHERE ' . \implode(' AND ', $parts), $right), $this->bound($values, $right)];
    }

    private function selectList(array $fields): string
    {
        if (!$fields) {
            throw new \LogicException('Nothing to select');
        }
        return \implode(', ', \array_map(fn(array $f) => isset($f['expression']) && CustomSql::isCustomField($f)
            ? CustomSql::expression($f) . ' AS ' . $this->dialect->quoteIdentifier((string)$f['name'])
            : $this->column($f), $fields));
    }

    private function rows(\PDOStatement $statement, array $fields): array
    {
        $names = \array_map(static fn($f) => (string)$f['name'], \array_values($fields));
        $rows = [];
        while (($row = $statement->fetch(\PDO::FETCH_NUM)) !== false) {
            $rows[] = \array_combine($names, $row);
        }
        return $rows;
    }
}
