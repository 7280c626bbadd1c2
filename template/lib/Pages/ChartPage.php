<?php
namespace Varnisto\Pages;

defined('VARNISTO_RUNTIME') || (http_response_code(404) && exit);

use Varnisto\ChartRenderer;
use Varnisto\HttpError;
use Varnisto\Security;
use Varnisto\SummaryReport;
use Varnisto\Table;

/**
 * A chart on a page of its own (kind "chart", the chart named by the page's options): the report's
 * source grouped by the chart, under the report's filter and the user's limits. Nothing of the
 * request reaches the statement. It opens with the List right, as its report does.
 */
final class ChartPage extends SummaryReportPage
{
    public function handle(): void
    {
        $this->allowMethods(false);
        if (!$this->mayList()) {
            return;
        }
        $report = $this->app->object;
        $chart = ChartRenderer::find($report, (string)($this->app->pageOptions['chart'] ?? ''));
        if ($chart === null) {
            throw new HttpError(404, HttpError::NOT_FOUND);
        }
        $table = self::sourceTable($this->app, $this->request);
        try {
            $block = ChartRenderer::block($this->view, $table, $chart);
        } catch (\PDOException $e) {
            self::logDatabaseError($e);
            throw new HttpError(500, HttpError::READ);
        }
        $caption = (string)($chart['caption'] ?? $chart['name']);
        $reportPage = parent::pageFile('summary') ?? parent::pageFile('crosstab');
        $this->render('chart_page', ['block' => $block], $caption,
            [[$this->objectCaption(), $reportPage], [$caption, null]]);
    }

    /** The report's source as a table, with the report's filter and the user's limits. */
    public static function sourceTable(\Varnisto\App $app, \Varnisto\Request $request): Table
    {
        $table = new Table($app->db(), SummaryReport::sourceObject($app->object));
        $table->setFilter($app->tableFilter());
        Security::restrictTable($app, $request, $table);
        return $table;
    }

    /** The active item of the menu is the chart's own page. */
    protected function pageFile(string $kind): ?string
    {
        if ($kind === 'list') {
            $chart = ChartRenderer::find($this->app->object, (string)($this->app->pageOptions['chart'] ?? ''));
            return \is_array($chart) && (string)($chart['page'] ?? '') !== '' ? (string)$chart['page'] : null;
        }
        return parent::pageFile($kind);
    }
}
