<?php
namespace Varnisto\Pages;

defined('VARNISTO_RUNTIME') || (http_response_code(404) && exit);

use Varnisto\App;
use Varnisto\DashboardLayout;
use Varnisto\SafeHtml;
use Varnisto\Security;

/**
 * A dashboard: its items in order, each in a card. A report item is drawn by its own page kind
 * without the layout (its first page); a chart item by the chart renderer (chartItem()). The
 * layout type arranges the cards (DashboardLayout.php); the custom sizes come as a style sheet
 * of the page's own (?styles=1), since the policy allows no inline style.
 */
final class DashboardPage extends SummaryReportPage
{
    public function handle(): void
    {
        $this->allowMethods(false);
        $layout = new DashboardLayout($this->app->object);
        if ($this->request->query('styles') === '1') {
            \header('Content-Type: text/css; charset=utf-8');
            echo $layout->styleSheet();
            return;
        }
        if (!$this->mayList()) {
            return;
        }
        \Varnisto\Events::of($this->app)->page('Dashboard_Loading');
        $items = [];
        foreach ($layout->items() as $index => $item) {
            $content = $item['kind'] === 'chart' ? $this->chartItem($item) : $this->reportItem($item);
            if ($content !== null) {
                $items[] = ['item' => $item, 'id' => DashboardLayout::itemId($index), 'content' => $content];
            }
        }
        $this->render('dashboard', [
            'layout' => $layout,
            'items' => $items,
            'styleSheet' => $layout->hasSizes() ? $this->view->url($this->pageFile('dashboard') ?? '',
                ['styles' => '1']) : null,
        ], $this->objectCaption(), [[$this->objectCaption(), null]]);
    }

    protected function reportKind(): string
    {
        return 'dashboard';
    }

    /**
     * A report item: the report's own page kind without the layout, under the report's own
     * rights and user ID limits; null when the report is not generated or not the user's to see.
     */
    private function reportItem(array $item): ?SafeHtml
    {
        $meta = (string)($item['meta'] ?? '');
        $kind = (string)($item['pageKind'] ?? '');
        if (!\preg_match('/^[A-Za-z0-9_]+$/', $meta) || !\in_array($kind, ['summary', 'crosstab'], true)) {
            return null;
        }
        $app = clone $this->app;
        $app->kind = $kind;
        try {
            $app->object = App::readArray($this->app->root . '/meta/' . $meta . '.php');
        } catch (\RuntimeException $e) {
            return null;
        }
        $page = $kind === 'crosstab' ? new CrosstabPage($app, $this->request)
            : new SummaryReportPage($app, $this->request);
        if (!$page->may(Security::LIST)) {
            return null;
        }
        [$view, $variables] = $page->content(false);
        return $this->view->partial($view, $variables);
    }

    /** A chart item, drawn by the chart renderer at the item's size. */
    protected function chartItem(array $item): ?SafeHtml
    {
        return \Varnisto\ChartRenderer::dashboardItem($this->app, $this->request, $this->view, $item);
    }
}
