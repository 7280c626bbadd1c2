<?php
namespace Varnisto;

defined('VARNISTO_RUNTIME') || (http_response_code(404) && exit);

/**
 * The lookup labels of a report's values, as the list page shows its lookup fields: group
 * headers, row headings and detail cells of a lookup field show the label of the stored value.
 * One query per lookup field and page (Lookup::pageLabels), whatever its rows.
 */
final class SummaryLookups
{
    /** @var Lookup[] by field name */
    private array $lookups;
    private array $labels = [];

    private function __construct(array $lookups)
    {
        $this->lookups = $lookups;
    }

    public static function of(App $app, Table $table): self
    {
        return new self(Lookup\Pages::lookups($app, $table->fields()));
    }

    /** The lookups of a table's fields on a connection, with the object's lookup filters. */
    public static function onConnection(Db $db, Table $table, array $filters = []): self
    {
        return new self(Lookup::forFields($db, $table->fields(static fn(array $f) => Lookup::of($f) !== null),
            $filters));
    }

    /** Reads the labels of the values of $rows (field name => stored value) in one go. */
    public function load(array $rows): void
    {
        if ($this->lookups && $rows) {
            $this->labels = Lookup::pageLabels($this->lookups, $rows);
        }
    }

    /** The label of a field's stored value, or $shown when the field has no lookup. */
    public function label(string $fieldName, $value, $shown)
    {
        if ($value === null || !isset($this->lookups[$fieldName])) {
            return $shown;
        }
        return Lookup::labelFor($this->lookups[$fieldName], $this->labels[$fieldName] ?? [], $value);
    }

    /**
     * A summary report's lines with lookup labels: headers, group summaries and compact lines of
     * levels grouped by the value itself, and detail cells. A detail or compact line keeps its
     * stored values as 'known' (drill-down links).
     */
    public function shownLines(SummaryReport $report, array $lines): array
    {
        foreach ($lines as $i => $line) {
            if ($line['kind'] === 'detail') {
                $lines[$i]['known'] = $line['row'];
            }
        }
        if (!$this->lookups) {
            return $lines;
        }
        $levels = $report->groups()->levels();
        $rows = [];
        foreach ($lines as $i => $line) {
            if ($line['kind'] === 'detail') {
                $rows[] = $line['row'];
            } elseif ($line['kind'] === 'header') {
                $rows[] = $line['known'];
            } elseif ($line['kind'] === 'compact') {
                $lines[$i]['known'] = self::compactValues($levels, $line['row']);
                $rows[] = $lines[$i]['known'];
            }
        }
        $this->load($rows);
        $names = \array_map(static fn(array $l) => (string)$l['field']['name'], $levels);
        foreach ($lines as $i => $line) {
            if ($line['kind'] === 'detail') {
                foreach ($this->lookups as $name => $lookup) {
                    if (\array_key_exists($name, $line['row'])) {
                        $lines[$i]['row'][$name] = $this->label($name, $line['row'][$name], $line['row'][$name]);
                    }
                }
            } elseif ($line['kind'] === 'compact') {
                foreach ($line['known'] as $name => $value) {
                    $level = \array_search($name, $names, true);
                    $lines[$i]['labels'][$level] = $this->label($name, $value, $line['labels'][$level]);
                }
            } elseif (\in_array($line['kind'], ['header', 'summary'], true) && $line['level'] >= 1
                && $levels[$line['level'] - 1]['code'] === 'n') {
                $lines[$i]['label'] = $this->label((string)$line['field']['name'], $line['value'], $line['label']);
            }
        }
        return $lines;
    }

    /** The stored values of a compact line's levels grouped by the value itself, by field name. */
    private static function compactValues(array $levels, array $row): array
    {
        $values = [];
        foreach ($levels as $level => $l) {
            if ($l['code'] === 'n') {
                $values[(string)$l['field']['name']] = $row[SummaryGroups::alias($level)] ?? null;
            }
        }
        return $values;
    }
}
