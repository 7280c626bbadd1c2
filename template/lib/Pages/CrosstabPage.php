<?php
namespace Varnisto\Pages;

defined('VARNISTO_RUNTIME') || (http_response_code(404) && exit);

use Varnisto\CrosstabReport;
use Varnisto\HttpError;
use Varnisto\SummaryLookups;

/**
 * A crosstab report: one row per row heading values, one column per column value, a cell per
 * value line, with subtotals, row sums, page and grand summaries by the report's flags. Read from
 * the request: the page, the year (one of the years present, default the latest), the search
 * panel's fields and the drill-down parameters. Access and search as the summary page's.
 */
final class CrosstabPage extends SummaryReportPage
{
    public function content(bool $full): array
    {
        // The rows a page: the description's, else the application's page size.
        $report = $this->app->object + ['rowsPerPage' => $this->app->pageSize()];
        [$table, $drilldown] = $this->source($full);
        $crosstab = new CrosstabReport($table, $report);
        try {
            [$where, $values, $state, $panel] = $this->searchCondition($table, $drilldown, $full);
            $years = $crosstab->years($where, $values);
            $asked = $full && $this->request->query('year') !== null
                ? $this->request->queryInt('year', 0, 0, 9999) : null;
            $year = CrosstabReport::chosenYear($years, $asked);
            $page = $crosstab->read($where, $values, $year,
                $full ? $this->request->queryInt('page', 1, 1, PHP_INT_MAX) : 1);
            $lookups = SummaryLookups::of($this->app, $table);
            $lookups->load(\array_map(fn(array $line) => $this->headingRow($crosstab, $line), $page['lines']));
        } catch (\PDOException $e) {
            self::logDatabaseError($e);
            throw new HttpError(500, HttpError::READ);
        }
        if ($year !== null && $year !== $years[0]) {
            $state['year'] = (string)$year;
        }
        return ['crosstab', [
            'crosstab' => $crosstab,
            'columns' => $page['columns'],
            'lines' => $page['lines'],
            'lookups' => $lookups,
            'headingRow' => fn(array $line) => $this->headingRow($crosstab, $line),
            'years' => $years,
            'year' => $year,
            'reportFile' => $this->pageFile('crosstab') ?? '',
            'state' => $state,
            'searchPanel' => $panel,
        ] + $this->pagerVariables($page, $full), $drilldown];
    }

    /** A line's row heading values by field name (lookup labels and drill-down links read them). */
    private function headingRow(CrosstabReport $crosstab, array $line): array
    {
        $row = [];
        foreach ($crosstab->rowHeadings()->levels() as $level => $heading) {
            if (\array_key_exists($level, $line['values'])) {
                $row[(string)$heading['field']['name']] = $line['values'][$level];
            }
        }
        return $row;
    }

    protected function reportKind(): string
    {
        return 'crosstab';
    }
}
