<?php
namespace Varnisto\Pages;

defined('VARNISTO_RUNTIME') || (http_response_code(404) && exit);

use Varnisto\AdvancedSearch;
use Varnisto\DrilldownFilter;
use Varnisto\HttpError;
use Varnisto\Security;
use Varnisto\SummaryLookups;
use Varnisto\SummaryReport;
use Varnisto\SummarySearch;
use Varnisto\Table;

/**
 * A summary report: the source's rows grouped by the report's levels, with group, page and
 * grand summaries, paged by first-level groups. Only the page number, the search panel's fields
 * and the drill-down parameters are read from the request; sort parameters are not the report's
 * and change nothing. The crosstab page shares its access, search and source (CrosstabPage.php);
 * a dashboard draws either without the layout (content()).
 */
class SummaryReportPage extends Page
{
    public function handle(): void
    {
        $this->allowMethods(false);
        if (!$this->mayList()) {
            return;
        }
        [$view, $variables, $drilldown] = $this->content(true);
        // The report's charts at their positions around it.
        [$view, $variables] = \Varnisto\ChartRenderer::aroundReport($this->app, $this->request, $this->view, $view,
            $variables);
        $this->render($view, $variables, $this->objectCaption(),
            $drilldown->crumbs($this->objectCaption(), $this->pageFile('list')));
    }

    /**
     * The view and its variables, and the drill-down filter. $full: the page itself, with its
     * search panel, drill-down parameters and paging; else the first page alone (a dashboard).
     */
    public function content(bool $full): array
    {
        $report = $this->app->object;
        [$table, $drilldown] = $this->source($full);
        $summary = new SummaryReport($table, $report);
        try {
            [$where, $values, $state, $panel] = $this->searchCondition($table, $drilldown, $full);
            $page = $summary->read($where, $values, $full ? $this->request->queryInt('page', 1, 1, PHP_INT_MAX) : 1);
            $lines = SummaryLookups::of($this->app, $table)->shownLines($summary, $summary->lines($page));
        } catch (\PDOException $e) {
            self::logDatabaseError($e);
            throw new HttpError(500, HttpError::READ);
        }
        $file = $this->pageFile('summary') ?? '';
        return ['summary_report', [
            'columns' => $summary->columns(),
            'summaries' => $summary->summaries(),
            'types' => $summary->usedTypes(),
            'levels' => $summary->groups()->levels(),
            'compact' => $summary->isCompact(),
            'lines' => $lines,
            'report' => $summary,
            'reportFile' => $file,
            'state' => $state,
            'searchPanel' => $panel,
        ] + $this->pagerVariables($page, $full), $drilldown];
    }

    /**
     * The pager's variables of the report views (lib/views/report_pager.php) for $page's
     * "pageNumber" and "pageCount"; a page that shows every group ($full false) has one page.
     */
    protected function pagerVariables(array $page, bool $full): array
    {
        return ['paging' => ['sizes' => [], 'items' => \Varnisto\Paging::of([])->pagerItems($page['pageNumber'],
            $page['pageCount'])], 'pageNumber' => $page['pageNumber'], 'pageCount' => $full ? $page['pageCount'] : 1];
    }

    /**
     * The report's source as a table, under the object's filter and the user's rows (user ID
     * security of the source, with the List right), and the page's drill-down parameters.
     */
    protected function source(bool $full): array
    {
        $report = $this->app->object;
        $table = new Table($this->app->db(), SummaryReport::sourceObject($report));
        $table->setFilter($this->app->tableFilter());
        // The source's own user ID field, or for a source without one its master's.
        $own = Security::rowPredicate($this->app, $report, Security::LIST);
        if ($own !== null) {
            $table->restrict([Security::LIST => $own], Security::LIST, [], []);
        }
        $noParameters = new \Varnisto\Request([], [], []);
        return [$table, new DrilldownFilter($table, $full ? $this->request : $noParameters)];
    }

    /**
     * The search panel's, the date parts' and the drill-down parameters' condition with its
     * values, the query that gives it again, and the panel's view variables (null for none).
     */
    protected function searchCondition(Table $table, DrilldownFilter $drilldown, bool $full): array
    {
        $report = $this->app->object;
        $panelFields = [];
        if ($full && !empty($report['options']['extendedSearch']) && $this->may(Security::SEARCH)) {
            $panelFields = \Varnisto\Lookup\Search::withOptions($this->app,
                AdvancedSearch::fields($table, 'extendedSearch'));
        }
        $search = new SummarySearch($table, $panelFields, SummarySearch::defaultsOf($this->app->root, $report));
        // A report opened without a search or page of its own starts with the fields' defaults.
        $searchRequest = (ListPage::opensFresh($this->request)
            ? AdvancedSearch::defaultRequest($search->advancedFields()) : null) ?? $this->request;
        [$where, $values, $state] = $full ? AdvancedSearch::where($table, $search->advancedFields(), $searchRequest)
            : ['', [], []];
        [$dateWhere, $dateValues, $dateState, $inputs] = $search->where($full ? $this->request
            : new \Varnisto\Request([], [], []), new \DateTimeImmutable('today'));
        [$drillWhere, $drillValues] = $drilldown->where($table);
        // The project's own condition (Report_Selecting), SQL of its server code like a filter.
        $eventFilter = \Varnisto\Events::ofPage($this->app)->reportFilter();
        $where = \implode(' AND ', \array_filter([$where, $dateWhere, $drillWhere,
            $eventFilter === '' ? '' : '(' . $eventFilter . ')'], 'strlen'));
        $values = \array_merge($values, $dateValues, $drillValues);
        $state = $drilldown->parameters() + $state + $dateState;
        $panel = $panelFields ? ['fields' => $search->panelFields(), 'dates' => $search->dateFields(),
            'values' => $state, 'inputs' => $inputs,
            'perRow' => (int)($report['options']['extSearchFieldsPerRow'] ?? 1),
            'searchFile' => $this->pageFile('search')] : null;
        return [$where, $values, $state, $panel];
    }

    /** The active item of the menu is the report's own page. */
    protected function pageFile(string $kind): ?string
    {
        return parent::pageFile($kind === 'list' ? $this->reportKind() : $kind);
    }

    /** The page kind of the report's own page in the description's pages. */
    protected function reportKind(): string
    {
        return 'summary';
    }

    /**
     * With security on, the report opens with the List right, as a list does: a visitor who is
     * not logged in goes to the login page, a user without the right gets 403.
     */
    protected function mayList(): bool
    {
        if ($this->may(Security::LIST)) {
            return true;
        }
        if (Security::user($this->session()) !== null) {
            throw new HttpError(403, Security::NO_RIGHT);
        }
        $query = (string)($_SERVER['QUERY_STRING'] ?? '');
        $page = ($this->pageFile('list') ?? 'index.php') . ($query !== '' ? '?' . $query : '');
        \header('Location: login.php?return=' . \rawurlencode($page), true, 303);
        return false;
    }

    /** Whether the user holds a right on the report (always without security). */
    public function may(int $right): bool
    {
        return !Security::enabled($this->app->app) || Security::allows($this->app,
            Security::user($this->session()), $right);
    }
}
