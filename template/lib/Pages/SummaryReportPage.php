<?php
namespace Varnisto\Pages;

defined('VARNISTO_RUNTIME') || (http_response_code(404) && exit);

use Varnisto\AdvancedSearch;
use Varnisto\HttpError;
use Varnisto\Security;
use Varnisto\SummaryReport;
use Varnisto\SummarySearch;
use Varnisto\Table;

/**
 * A summary report: the source's rows grouped by the report's levels, with group, page and
 * grand summaries, paged by first-level groups. Only the page number and the search panel's
 * fields are read from the request; sort parameters are not the report's and change nothing.
 */
final class SummaryReportPage extends Page
{
    public function handle(): void
    {
        $this->allowMethods(false);
        if (!$this->mayList()) {
            return;
        }
        $report = $this->app->object;
        $table = new Table($this->app->db(), SummaryReport::sourceObject($report));
        $summary = new SummaryReport($table, $report);
        $panelFields = [];
        if (!empty($report['options']['extendedSearch']) && $this->may(Security::SEARCH)) {
            $panelFields = \Varnisto\Lookup\Search::withOptions($this->app,
                AdvancedSearch::fields($table, 'extendedSearch'));
        }
        try {
            $table->setFilter($this->app->tableFilter());
            $search = new SummarySearch($table, $panelFields, SummarySearch::defaultsOf($this->app->root, $report));
            [$where, $values, $state] = AdvancedSearch::where($table, $search->advancedFields(), $this->request);
            [$dateWhere, $dateValues, $dateState, $inputs] = $search->where($this->request,
                new \DateTimeImmutable('today'));
            $where = \implode(' AND ', \array_filter([$where, $dateWhere], 'strlen'));
            $values = \array_merge($values, $dateValues);
            $state += $dateState;
            $page = $summary->read($where, $values, $this->request->queryInt('page', 1, 1, PHP_INT_MAX));
        } catch (\PDOException $e) {
            self::logDatabaseError($e);
            throw new HttpError(500, HttpError::READ);
        }
        $file = $this->pageFile('summary') ?? '';
        $this->render('summary_report', [
            'columns' => $summary->columns(),
            'summaries' => $summary->summaries(),
            'types' => $summary->usedTypes(),
            'levels' => $summary->groups()->levels(),
            'compact' => $summary->isCompact(),
            'lines' => $summary->lines($page),
            'report' => $summary,
            'reportFile' => $file,
            'state' => $state,
            'searchPanel' => $panelFields ? ['fields' => $search->panelFields(), 'dates' => $search->dateFields(),
                'values' => $state, 'inputs' => $inputs,
                'perRow' => (int)($report['options']['extSearchFieldsPerRow'] ?? 1),
                'searchFile' => $this->pageFile('search')] : null,
            'paging' => ['sizes' => [], 'items' => \Varnisto\Paging::of([])->pagerItems($page['pageNumber'],
                $page['pageCount'])],
            'pageNumber' => $page['pageNumber'],
            'pageCount' => $page['pageCount'],
        ], $this->objectCaption(), [[$this->objectCaption(), null]]);
    }

    /** The active item of the menu is the report's own page. */
    protected function pageFile(string $kind): ?string
    {
        return parent::pageFile($kind === 'list' ? 'summary' : $kind);
    }

    /**
     * With security on, the report opens with the List right, as a list does: a visitor who is
     * not logged in goes to the login page, a user without the right gets 403.
     */
    private function mayList(): bool
    {
        if ($this->may(Security::LIST)) {
            return true;
        }
        if (Security::user($this->session()) !== null) {
            throw new HttpError(403, Security::NO_RIGHT);
        }
        $query = (string)($_SERVER['QUERY_STRING'] ?? '');
        $page = ($this->pageFile('summary') ?? 'index.php') . ($query !== '' ? '?' . $query : '');
        \header('Location: login.php?return=' . \rawurlencode($page), true, 303);
        return false;
    }

    private function may(int $right): bool
    {
        return !Security::enabled($this->app->app) || Security::allows($this->app,
            Security::user($this->session()), $right);
    }
}
