<?php
namespace Varnisto;

defined('VARNISTO_RUNTIME') || (http_response_code(404) && exit);

/**
 * What a master's delete takes along: per relationship whose cascade delete is on, the detail's
 * caption and the number of its rows that belong to the record, for the delete confirmation.
 * Each count reads the detail as its own list does (MasterDetail::table: its table filter and
 * the user's rows), and only details the user may list are named. One query per detail.
 */
final class CascadeCounts
{
    private App $app;
    private MasterDetail $rules;

    public function __construct(App $app)
    {
        $this->app = $app;
        $this->rules = MasterDetail::of($app);
    }

    /** The fields a record must be read with for its counts: the master's pair fields. */
    public function pairFields(): array
    {
        return $this->rules->masterPairFields();
    }

    /** [[caption, count], …] of the record $row (read with pairFields()); details with no rows are left out. */
    public function of(array $row): array
    {
        $counts = [];
        foreach ($this->rules->details() as $entry) {
            if (empty($entry['integrity']) || empty($entry['cascadeDelete'])) {
                continue;
            }
            $detail = $this->rules->description((string)$entry['detail']);
            if (!Security::objectAllows($this->app, $detail, Security::LIST)) {
                continue;
            }
            $count = $this->count($detail, (array)$entry['pairs'], $row);
            if ($count > 0) {
                $counts[] = [(string)($detail['caption'] ?? $detail['name']), $count];
            }
        }
        return $counts;
    }

    /** The detail rows whose pair fields hold the record's values; 0 when one of them is empty. */
    private function count(array $detail, array $pairs, array $row): int
    {
        $dialect = $this->app->db()->dialect();
        $conditions = [];
        $values = [];
        foreach ($pairs as $pair) {
            $value = $row[(string)$pair['masterField']] ?? null;
            if ($value === null) {
                return 0;
            }
            $conditions[] = $dialect->quoteIdentifier((string)$pair['detailField']) . ' = ?';
            $values[] = $value;
        }
        $table = $this->rules->table($detail);
        return (int)$table->countAndAggregates(' WHERE ' . \implode(' AND ', $conditions), $values, [])[0];
    }
}
