<?php
namespace Varnisto;

defined('VARNISTO_RUNTIME') || (http_response_code(404) && exit);

/**
 * Master/detail: the detail list filtered by one master record with the master's card above
 * it, the details buttons and counts of a master list, the detail records of a master's view
 * page, and the rules of referential integrity with their cascades on every write.
 *
 * A description's "details" (on the master) and "masters" (on the detail) name the other
 * object by its description name; pairs give both fields by name and by parameter. Masters
 * reach the detail list only as ?master=<description name>&m_<master parameter>=<value>, read
 * through the request reader; every value is bound. A refused write throws EventCancelled,
 * which the pages show next to the form after rolling the transaction back.
 */
final class MasterDetail
{
    private App $app;
    private array $object;
    /** Descriptions read in this request, by description name. */
    private array $descriptions = [];
    /** The table filters read in this request, by description name. */
    private array $filters = [];

    public function __construct(App $app, ?array $object = null)
    {
        $this->app = $app;
        $this->object = $object ?? $app->object;
    }

    public static function of(App $app): self
    {
        return new self($app);
    }

    public static function phrase(string $id, string ...$arguments): string
    {
        $text = Language::current()->phrase($id, ...$arguments);
        if ($text !== $id) {
            return $text;
        }
        $replace = [];
        foreach ($arguments as $i => $argument) {
            $replace['{' . ($i + 1) . '}'] = $argument;
        }
        return \strtr(Phrases::ENGLISH[$id] ?? $id, $replace);
    }

    /** The relationships in which the object is the master. */
    public function details(): array
    {
        return \array_values((array)($this->object['details'] ?? []));
    }

    /** The relationships in which the object is the detail. */
    public function masters(): array
    {
        return \array_values((array)($this->object['masters'] ?? []));
    }

    /** The description of another object by its description name (checked: it names a file). */
    public function description(string $name): array
    {
        if (!isset($this->descriptions[$name])) {
            if (!\preg_match('/^[A-Za-z0-9_]+$/', $name)) {
                throw new \LogicException('Invalid object name: ' . $name);
            }
            $this->descriptions[$name] = App::readArray($this->app->root . '/meta/' . $name . '.php');
        }
        return $this->descriptions[$name];
    }

    private function db(): Db
    {
        return $this->app->db();
    }

    /**
     * The object's table as its own pages read it: limited by its table filter and to the user's
     * rows by its user ID security. Integrity counts and cascades go round it (quotedName()): a
     * row the filter hides is still a detail of its master.
     */
    public function table(array $description): Table
    {
        $table = Security::objectTable($this->app, $description);
        $name = (string)($description['metaName'] ?? $description['name'] ?? '');
        $this->filters[$name] ??= Search::filterOf($this->app->root, $description, $this->db());
        $table->setFilter($this->filters[$name]);
        return $table;
    }

    private function tableOf(array $description): Table
    {
        return $this->table($description);
    }

    private function quote(string $name): string
    {
        return $this->db()->dialect()->quoteIdentifier($name);
    }

    // ---- the detail list

    /**
     * The master the request names, when it names one: [where, values, card, query]. The where
     * part filters the detail rows by the pair values; card is the master record (fields and
     * row) for the view above the rows, or null when no master row has those values; query is
     * what links of the list keep. A master the description does not list, or a missing pair
     * value, is a 404. Returns null when the request names no master.
     */
    public function listFilter(Request $request): ?array
    {
        $masterName = $request->query('master', 64);
        if ($masterName === null || $masterName === '') {
            return null;
        }
        $entry = null;
        foreach ($this->masters() as $candidate) {
            if ((string)$candidate['master'] === $masterName) {
                $entry = $candidate;
            }
        }
        if ($entry === null) {
            throw new HttpError(404, HttpError::NOT_FOUND);
        }
        $values = [];
        $query = ['master' => $masterName];
        foreach ((array)$entry['pairs'] as $pair) {
            $value = $request->query('m_' . $pair['masterParam']);
            if ($value === null) {
                throw new HttpError(404, HttpError::NOT_FOUND);
            }
            $values[] = $value;
            $query['m_' . $pair['masterParam']] = $value;
        }
        $conditions = [];
        foreach ((array)$entry['pairs'] as $pair) {
            $conditions[] = $this->quote((string)$pair['detailField']) . ' = ?';
        }
        $detailFields = \array_map(fn($p) => $this->fieldOf($this->object, (string)$p['detailField']),
            (array)$entry['pairs']);
        $typed = $this->typed($detailFields, $values);
        if (!$this->fits($detailFields, $typed)) {
            // A value its column cannot hold names no master: nothing is shown, nothing fails.
            return [' WHERE 1 = 0', [], $this->masterCard($entry, null), $query];
        }
        $where = ' WHERE ' . \implode(' AND ', $conditions);
        return [$where, $typed, $this->masterCard($entry, $values), $query];
    }

    /** The master record of a detail list: [caption, fields, row or null]. One query. */
    private function masterCard(array $entry, ?array $values): array
    {
        $master = $this->description((string)$entry['master']);
        $table = $this->tableOf($master);
        $fields = $table->fields(static fn(array $f) => !empty($f['view']) || !empty($f['list']));
        $pairFields = \array_map(fn($p) => $this->fieldOf($master, (string)$p['masterField']),
            (array)$entry['pairs']);
        $typed = $values === null ? null : $this->typed($pairFields, $values);
        $row = $typed === null || !$this->fits($pairFields, $typed) ? null : $this->firstRow($master,
            Table::union($fields, $pairFields, $table->keyFields()),
            \array_map(static fn($f) => (string)$f['name'], $pairFields), $typed);
        return [
            'caption' => (string)($master['caption'] ?? $master['name']),
            'fields' => $fields,
            'row' => $row === null ? null
                : Lookup\Pages::shownRows(Lookup\Pages::forObject($this->app, $master), $fields, [$row])[0],
            'list' => (string)($master['pages']['list'] ?? ''),
        ];
    }

    // ---- the master list and view page

    /**
     * The details buttons of each row of a master list: per row, a list of [caption, url,
     * count or null]. Counts come from one grouped query per detail that shows them, over the
     * pair values of the page's rows; never a query per row.
     */
    public function detailButtons(array $rows): array
    {
        $buttons = \array_fill(0, \count($rows), []);
        foreach ($this->details() as $entry) {
            $detail = $this->description((string)$entry['detail']);
            $list = (string)($detail['pages']['list'] ?? '');
            if ($list === '' || !Security::objectAllows($this->app, $detail, Security::LIST)) {
                continue;
            }
            $counts = !empty($entry['showCount']) && $rows ? $this->counts($entry, $detail, $rows) : null;
            foreach (\array_values($rows) as $i => $row) {
                $query = ['master' => (string)$this->object['metaName']];
                foreach ((array)$entry['pairs'] as $pair) {
                    $query['m_' . $pair['masterParam']] = self::text($row[$pair['masterField']] ?? null);
                }
                $buttons[$i][] = [
                    (string)($detail['caption'] ?? $detail['name']),
                    Html::url($list, $query),
                    $counts === null ? null : ($counts[self::tupleKey($entry, $row, 'masterField')] ?? 0),
                ];
            }
        }
        return $buttons;
    }

    /** Detail rows per pair-value tuple of the rows, in one grouped query. */
    private function counts(array $entry, array $detail, array $rows): array
    {
        [$where, $values] = $this->tuplesWhere($detail, $entry, $rows);
        if ($where === null) {
            return [];
        }
        $columns = \array_map(fn($p) => $this->quote((string)$p['detailField']), (array)$entry['pairs']);
        // Only the detail rows the user may list are counted.
        $table = $this->tableOf($detail);
        $statement = $this->db()->query('SELECT ' . \implode(', ', $columns) . ', COUNT(*) FROM ' .
            $table->quotedName() . $table->filtered(' WHERE ' . $where) . ' GROUP BY ' . \implode(', ', $columns),
            $table->filteredValues($values));
        $counts = [];
        while (($found = $statement->fetch(\PDO::FETCH_NUM)) !== false) {
            $count = (int)\array_pop($found);
            $counts[self::key($found)] = $count;
        }
        return $counts;
    }

    /**
     * What a delete of the record $row (read with masterPairFields()) takes along, for its
     * confirmation (cascadeDeleteCountsOf()).
     */
    public function cascadeDeleteCounts(array $row): array
    {
        return $this->cascadeDeleteCountsOf([$row]);
    }

    /**
     * What a delete of the records $rows (each read with masterPairFields()) takes along: per
     * detail reached by cascade delete, its details' details too, [caption, count] of the
     * detail rows that belong to them, counted as the detail's own list counts them (its table
     * filter, the user's rows), for details the user may list. Details with no rows are left
     * out; a detail reached on two roads is named once with both counts. One query per
     * relationship on the way, whatever the number of records.
     */
    public function cascadeDeleteCountsOf(array $rows): array
    {
        $counts = [];
        $this->countCascade($this->object, $rows, [], $counts);
        return \array_values($counts);
    }

    /**
     * Adds to $counts the rows of $description's cascading details that belong to its $rows,
     * then their own details'. $path holds the details on the way: a relation back to one of
     * them (a self-relation, a cycle) is not followed again.
     */
    private function countCascade(array $description, array $rows, array $path, array &$counts): void
    {
        $rules = new self($this->app, $description);
        $rules->descriptions = &$this->descriptions;
        foreach ($rules->details() as $entry) {
            $name = (string)$entry['detail'];
            if (empty($entry['integrity']) || empty($entry['cascadeDelete']) || isset($path[$name])) {
                continue;
            }
            $detail = $this->description($name);
            if (!Security::objectAllows($this->app, $detail, Security::LIST)) {
                continue;
            }
            $detailRules = new self($this->app, $detail);
            $detailRules->descriptions = &$this->descriptions;
            $nextFields = $detailRules->cascadeDeletes() ? $detailRules->masterPairFields() : [];
            [$count, $found] = $this->belongingRows($detail, $entry, $rows, $nextFields);
            if ($count === 0) {
                continue;
            }
            $counts[$name] ??= [(string)($detail['caption'] ?? $detail['name']), 0];
            $counts[$name][1] += $count;
            if ($found) {
                $this->countCascade($detail, $found, $path + [$name => true], $counts);
            }
        }
    }

    /** Whether a delete of the object's rows takes detail rows along. */
    private function cascadeDeletes(): bool
    {
        foreach ($this->details() as $entry) {
            if (!empty($entry['integrity']) && !empty($entry['cascadeDelete'])) {
                return true;
            }
        }
        return false;
    }

    /**
     * The number of $detail's rows (as its list shows them) that belong to the master rows
     * $rows by $entry's pairs, and those rows with $fields ([] when $fields is empty: counted only).
     */
    private function belongingRows(array $detail, array $entry, array $rows, array $fields): array
    {
        [$where, $values] = $this->tuplesWhere($detail, $entry, $rows);
        if ($where === null) {
            return [0, []];
        }
        $table = $this->tableOf($detail);
        if (!$fields) {
            return [(int)$table->countAndAggregates(' WHERE ' . $where, $values, [])[0], []];
        }
        $found = $table->select($fields, ' WHERE ' . $where, $values, '', PHP_INT_MAX, 0);
        return [\count($found), $found];
    }

    /**
     * The condition (SQL without WHERE, null for none) on $detail's pair columns that keeps the
     * detail rows of any of the master rows $rows, with its values: an IN for one pair, else one
     * AND per distinct tuple. A tuple holding NULL has no detail rows.
     */
    private function tuplesWhere(array $detail, array $entry, array $rows): array
    {
        $pairs = (array)$entry['pairs'];
        $detailFields = \array_map(fn($p) => $this->fieldOf($detail, (string)$p['detailField']), $pairs);
        $columns = \array_map(fn($p) => $this->quote((string)$p['detailField']), $pairs);
        $tuples = [];
        foreach ($rows as $row) {
            $tuple = [];
            foreach ($pairs as $pair) {
                $tuple[] = $row[$pair['masterField']] ?? null;
            }
            if (!\in_array(null, $tuple, true)) {
                $tuples[self::key($tuple)] = $this->typed($detailFields, $tuple);
            }
        }
        if (!$tuples) {
            return [null, []];
        }
        if (\count($pairs) === 1) {
            return [$columns[0] . ' IN (' . \implode(', ', \array_fill(0, \count($tuples), '?')) . ')',
                \array_merge(...\array_values($tuples))];
        }
        $one = '(' . \implode(' AND ', \array_map(static fn($c) => $c . ' = ?', $columns)) . ')';
        return ['(' . \implode(' OR ', \array_fill(0, \count($tuples), $one)) . ')',
            \array_merge(...\array_values($tuples))];
    }

    /**
     * The details a master's view page shows: per relationship with "view" on, the detail's
     * caption, fields, rows (at most $limit) and list link. One query per detail.
     */
    public function viewDetails(array $masterRow, int $limit = 50): array
    {
        $shown = [];
        foreach ($this->details() as $entry) {
            if (empty($entry['view'])) {
                continue;
            }
            $detail = $this->description((string)$entry['detail']);
            if (!Security::objectAllows($this->app, $detail, Security::LIST)) {
                continue;
            }
            $table = $this->tableOf($detail);
            $fields = $table->fields(static fn(array $f) => !empty($f['list']));
            if (!$fields) {
                continue;
            }
            [$where, $values] = $this->pairWhere($detail, $entry, $masterRow, 'detailField', 'masterField');
            $rows = $where === null ? [] : $table->select(Table::union($fields, $table->keyFields()), $where,
                $values, $table->orderBy(null, 'ASC', (array)($detail['defaultSort'] ?? [])), $limit, 0);
            $query = ['master' => (string)$this->object['metaName']];
            foreach ((array)$entry['pairs'] as $pair) {
                $query['m_' . $pair['masterParam']] = self::text($masterRow[$pair['masterField']] ?? null);
            }
            $list = (string)($detail['pages']['list'] ?? '');
            $shown[] = [
                'id' => 'detail-' . (string)$entry['detail'],
                'caption' => (string)($detail['caption'] ?? $detail['name']),
                'fields' => $fields,
                'rows' => Lookup\Pages::shownRows(Lookup\Pages::forObject($this->app, $detail), $fields, $rows),
                'list' => $list === '' ? null : Html::url($list, $query),
            ];
        }
        return $shown;
    }

    /** The master's pair fields every relationship needs, for the record a page reads. */
    public function masterPairFields(): array
    {
        $fields = [];
        foreach ($this->details() as $entry) {
            foreach ((array)$entry['pairs'] as $pair) {
                $fields[] = $this->fieldOf($this->object, (string)$pair['masterField']);
            }
        }
        return $fields;
    }

    // ---- the rules of integrity

    /**
     * A detail row's pair values must match a master row, for every relationship with
     * integrity on. $values: field name => value as it will be written; pairs the write does not
     * touch, and pairs with an empty (null) value, are not looked at.
     */
    public function checkMasters(array $values): void
    {
        foreach ($this->masters() as $entry) {
            if (empty($entry['integrity'])) {
                continue;
            }
            $pairs = (array)$entry['pairs'];
            $touched = false;
            $tuple = [];
            foreach ($pairs as $pair) {
                $name = (string)$pair['detailField'];
                $touched = $touched || \array_key_exists($name, $values);
                $tuple[] = $values[$name] ?? null;
            }
            if (!$touched || \in_array(null, $tuple, true)) {
                continue;
            }
            $master = $this->description((string)$entry['master']);
            $masterFields = \array_map(fn($p) => $this->fieldOf($master, (string)$p['masterField']), $pairs);
            if ($this->countWhere($master, \array_map(static fn($p) => (string)$p['masterField'], $pairs),
                $this->typed($masterFields, $tuple)) === 0) {
                throw new EventCancelled(self::phrase('MasterDetailNoMaster',
                    (string)($master['caption'] ?? $master['name']),
                    \implode(', ', \array_map([self::class, 'text'], $tuple))));
            }
        }
    }

    /**
     * Deletes the record with this key after its details: with integrity on, a master that has
     * detail rows is refused unless cascade delete is on, which deletes them first, each through
     * its own object's rules (their details go with them). Returns what $delete returns. Runs
     * inside the page's transaction.
     */
    public function deleting(array $key, callable $delete)
    {
        if ($this->integrityDetails()) {
            $table = $this->tableOf($this->object);
            $row = $table->find(Table::union($table->keyFields(), $this->masterPairFields()), $key);
            if ($row !== null) {
                $this->deleteDetailsOf($this->object, $row, []);
            }
        }
        return $delete();
    }

    /**
     * Updates the record after its details' rules: a change of a master's pair fields while
     * detail rows exist is refused with integrity on, unless cascade update is on, when the
     * detail rows take the new values with the update. $old: the record before (its pair
     * fields read by key); $values: what the update writes.
     */
    public function updating(array $key, array $values, callable $update)
    {
        $this->checkMasters($values);
        $this->checkOwnMasters($values, $key);
        $cascades = [];
        $table = $this->tableOf($this->object);
        $old = null;
        foreach ($this->details() as $entry) {
            if (empty($entry['integrity'])) {
                continue;
            }
            $changed = false;
            foreach ((array)$entry['pairs'] as $pair) {
                $changed = $changed || \array_key_exists((string)$pair['masterField'], $values);
            }
            if (!$changed) {
                continue;
            }
            $old ??= $table->find(Table::union($table->keyFields(), $this->masterPairFields()), $key);
            if ($old === null) {
                continue;
            }
            $new = [];
            $same = true;
            foreach ((array)$entry['pairs'] as $pair) {
                $name = (string)$pair['masterField'];
                $new[$name] = \array_key_exists($name, $values) ? $values[$name] : ($old[$name] ?? null);
                $same = $same && self::text($new[$name]) === self::text($old[$name] ?? null);
            }
            if ($same) {
                continue;
            }
            $detail = $this->description((string)$entry['detail']);
            [$where, $whereValues] = $this->pairWhere($detail, $entry, $old, 'detailField', 'masterField');
            if ($where === null) {
                continue;
            }
            $count = $this->countSql($detail, $where, $whereValues);
            if ($count === 0) {
                continue;
            }
            if (empty($entry['cascadeUpdate'])) {
                $names = \array_map(fn($p) => (string)$this->fieldOf($this->object,
                    (string)$p['masterField'])['caption'], (array)$entry['pairs']);
                throw new EventCancelled(self::phrase('MasterDetailKeyChange',
                    (string)($detail['caption'] ?? $detail['name']), \implode(', ', $names)));
            }
            $cascades[] = [$detail, $entry, $where, $whereValues, $new];
        }
        if (!$cascades) {
            return $update($values);
        }
        $statements = \array_map(fn(array $cascade) => $this->cascadeStatement(...$cascade), $cascades);
        // The master's own Table::update writes the detail rows along, in the order the
        // database's foreign keys need; an $update that writes otherwise gets them after it.
        [$result, $taken] = Table::cascading($table, $statements, static fn() => $update($values));
        if (!$taken) {
            foreach ($statements as [$sql, $statementValues]) {
                $this->db()->query($sql, $statementValues);
            }
        }
        return $result;
    }

    /** The UPDATE ([sql, values]) that gives a master's detail rows its new pair values. */
    private function cascadeStatement(array $detail, array $entry, string $where, array $whereValues, array $new): array
    {
        $set = [];
        $setValues = [];
        foreach ((array)$entry['pairs'] as $pair) {
            $set[] = $this->quote((string)$pair['detailField']) . ' = ?';
            $setValues[] = $this->typed([$this->fieldOf($detail, (string)$pair['detailField'])],
                [$new[(string)$pair['masterField']]])[0];
        }
        return ['UPDATE ' . $this->tableOf($detail)->quotedName() . ' SET ' . \implode(', ', $set) . $where,
            \array_merge($setValues, $whereValues)];
    }

    /** An insert after the detail rules of its values. */
    public function inserting(array $values, callable $insert)
    {
        $this->checkMasters($values);
        $this->checkOwnMasters($values, null);
        return $insert($values);
    }

    /**
     * A detail row limited through its master (Security::rowPredicate) is written only into a
     * master row the user may edit: the pair values written must name one, and a new row must
     * name one at all (a row without its master would be no one's). A pair an update leaves
     * alone keeps its master, whose right the update's own predicate checked; a pair it changes
     * in part keeps the stored row's other values. $key: the updated row's, null for an insert.
     */
    private function checkOwnMasters(array $values, ?array $key): void
    {
        if ((string)($this->object['security']['userIdField'] ?? '') !== '') {
            return;
        }
        foreach ($this->masters() as $entry) {
            $master = $this->description((string)$entry['master']);
            if (Security::rowPredicate($this->app, $master, Security::EDIT) === null) {
                continue;
            }
            $pairs = (array)$entry['pairs'];
            $touched = false;
            $tuple = [];
            foreach ($pairs as $pair) {
                $touched = $touched || \array_key_exists((string)$pair['detailField'], $values);
                $tuple[] = $values[(string)$pair['detailField']] ?? null;
            }
            if (!$touched && $key !== null) {
                continue;
            }
            if ($key !== null && \in_array(null, $tuple, true)) {
                $table = $this->tableOf($this->object);
                $stored = $table->find(Table::union($table->keyFields(), \array_map(fn($p) =>
                    $this->fieldOf($this->object, (string)$p['detailField']), $pairs)), $key) ?? [];
                foreach ($pairs as $i => $pair) {
                    $name = (string)$pair['detailField'];
                    $tuple[$i] = \array_key_exists($name, $values) ? $values[$name] : ($stored[$name] ?? null);
                }
            }
            $masterFields = \array_map(fn($p) => $this->fieldOf($master, (string)$p['masterField']), $pairs);
            $typed = $this->typed($masterFields, $tuple);
            $found = !\in_array(null, $tuple, true) && $this->fits($masterFields, $typed)
                && Security::objectTable($this->app, $master, Security::EDIT)->countAndAggregates(' WHERE ' .
                    \implode(' AND ', \array_map(fn($p) => $this->quote((string)$p['masterField']) . ' = ?', $pairs)),
                    $typed, [])[0] > 0;
            if (!$found) {
                throw new EventCancelled(self::phrase('MasterDetailNoMaster',
                    (string)($master['caption'] ?? $master['name']),
                    \implode(', ', \array_map([self::class, 'text'], $tuple))));
            }
        }
    }

    private function integrityDetails(): bool
    {
        foreach ($this->details() as $entry) {
            if (!empty($entry['integrity'])) {
                return true;
            }
        }
        return false;
    }

    /**
     * Applies the delete rules of $description's details to its row $row: refuses or deletes
     * the detail rows (their own details first). $seen stops a self-relation going round for
     * ever on a cycle of rows.
     */
    private function deleteDetailsOf(array $description, array $row, array $seen): void
    {
        $seenKey = (string)$description['name'] . "\0" . self::key(\array_values($row));
        if (isset($seen[$seenKey])) {
            return;
        }
        $seen[$seenKey] = true;
        $rules = new self($this->app, $description);
        $rules->descriptions = &$this->descriptions;
        foreach ($rules->details() as $entry) {
            if (empty($entry['integrity'])) {
                continue;
            }
            $detail = $this->description((string)$entry['detail']);
            [$where, $values] = $this->pairWhere($detail, $entry, $row, 'detailField', 'masterField');
            if ($where === null) {
                continue;
            }
            if (empty($entry['cascadeDelete'])) {
                $count = $this->countSql($detail, $where, $values);
                if ($count > 0) {
                    throw new EventCancelled(self::phrase('MasterDetailHasDetails',
                        (string)($detail['caption'] ?? $detail['name'])));
                }
                continue;
            }
            $detailRules = new self($this->app, $detail);
            $detailRules->descriptions = &$this->descriptions;
            if ($detailRules->integrityDetails()) {
                $detailTable = $this->tableOf($detail);
                $fields = Table::union($detailTable->keyFields(), $detailRules->masterPairFields());
                if (!$fields) {
                    continue;
                }
                foreach ($detailTable->select($fields, $where, $values, '', PHP_INT_MAX, 0) as $detailRow) {
                    $this->deleteDetailsOf($detail, $detailRow, $seen);
                }
            }
            $this->auditCascade($detail, $where, $values);
            $this->db()->query('DELETE FROM ' . $this->tableOf($detail)->quotedName() . $where, $values);
        }
    }

    /**
     * The audit trail of the detail rows a cascade deletes, as Table::delete writes it for one:
     * every row of the master, whatever the user's filter or restriction would show.
     */
    private function auditCascade(array $detail, string $where, array $values): void
    {
        if (!Audit::audits($detail)) {
            return;
        }
        $table = new Table($this->db(), $detail);
        foreach ($table->select($table->fields(), $where, $values, '', PHP_INT_MAX, 0) as $row) {
            $key = [];
            foreach ($table->keyFields() as $field) {
                $key[(string)$field['name']] = $row[(string)$field['name']] ?? null;
            }
            Audit::deleted($table, $detail, $key, $row);
        }
    }

    // ---- helpers

    /** " WHERE d1 = ? AND ..." of a relationship's pairs over a row's values; [null, []] when one is null. */
    private function pairWhere(array $target, array $entry, array $row, string $targetSide, string $rowSide): array
    {
        $conditions = [];
        $fields = [];
        $values = [];
        foreach ((array)$entry['pairs'] as $pair) {
            $value = $row[$pair[$rowSide]] ?? null;
            if ($value === null) {
                return [null, []];
            }
            $conditions[] = $this->quote((string)$pair[$targetSide]) . ' = ?';
            $fields[] = $this->fieldOf($target, (string)$pair[$targetSide]);
            $values[] = $value;
        }
        return [' WHERE ' . \implode(' AND ', $conditions), $this->typed($fields, $values)];
    }

    private function countWhere(array $description, array $names, array $values): int
    {
        $conditions = \array_map(fn($n) => $this->quote($n) . ' = ?', $names);
        return $this->countSql($description, ' WHERE ' . \implode(' AND ', $conditions), $values);
    }

    private function countSql(array $description, string $where, array $values): int
    {
        return (int)$this->db()->query('SELECT COUNT(*) FROM ' . $this->tableOf($description)->quotedName() .
            $where, $values)->fetchColumn();
    }

    private function firstRow(array $description, array $fields, array $names, array $values): ?array
    {
        $table = $this->tableOf($description);
        $conditions = \array_map(fn($n) => $this->quote($n) . ' = ?', $names);
        try {
            $rows = $table->select($fields, ' WHERE ' . \implode(' AND ', $conditions), $values,
                $table->orderBy(null, 'ASC', []), 1, 0);
        } catch (\PDOException $e) {
            // A value its column's type refuses names no record.
            if (\strncmp((string)$e->getCode(), '22', 2) === 0) {
                return null;
            }
            throw $e;
        }
        return $rows[0] ?? null;
    }

    /** A field of a description by name; a relationship naming another is a generator fault. */
    private function fieldOf(array $description, string $name): array
    {
        foreach ((array)($description['fields'] ?? []) as $field) {
            if ((string)$field['name'] === $name) {
                return $field;
            }
        }
        throw new \LogicException('Relationship field not described: ' . $name);
    }

    /**
     * Request texts typed for their columns: a whole number column gets an int, or a value that
     * no row has (null would match nothing either, but a text is what the request gave).
     */
    private function typed(array $fields, array $values): array
    {
        $typed = [];
        foreach (\array_values($values) as $i => $value) {
            $kind = (string)($fields[$i]['kind'] ?? '');
            if ($kind === 'int' && \is_string($value)) {
                $typed[] = \preg_match('/^\s*-?\d{1,18}\s*$/', $value) ? (int)$value : $value;
            } else {
                $typed[] = $value;
            }
        }
        return $typed;
    }

    /** Whether every whole number column got a whole number. */
    private function fits(array $fields, array $typed): bool
    {
        foreach (\array_values($typed) as $i => $value) {
            if ((string)($fields[$i]['kind'] ?? '') === 'int' && !\is_int($value)) {
                return false;
            }
        }
        return true;
    }

    private static function tupleKey(array $entry, array $row, string $side): string
    {
        $tuple = [];
        foreach ((array)$entry['pairs'] as $pair) {
            $tuple[] = $row[$pair[$side]] ?? null;
        }
        return self::key($tuple);
    }

    /** One text for a tuple of values, the same for 7, "7" and 7.0 read back from a database. */
    private static function key(array $tuple): string
    {
        return \implode("\0", \array_map(static function ($v) {
            if (\is_float($v) && \floor($v) === $v) {
                return (string)(int)$v;
            }
            return self::text($v);
        }, $tuple));
    }

    public static function text($value): string
    {
        if ($value === null) {
            return '';
        }
        if (\is_bool($value)) {
            return $value ? '1' : '0';
        }
        return (string)$value;
    }
}
