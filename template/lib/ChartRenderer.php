<?php
namespace Varnisto;

defined('VARNISTO_RUNTIME') || (http_response_code(404) && exit);

/**
 * Draws a report's charts into a page: each chart's data read through Chart, given to the view
 * "chart" as one canvas whose data attribute holds the JSON that js/varnisto.js turns into a
 * Chart.js configuration. The chart libraries and a chart's configuration script are linked once
 * per page, deferred, so that they run after js/varnisto.js and before the charts are drawn.
 */
final class ChartRenderer
{
    public const LIBRARY = 'js/chart.umd.min.js';
    public const FINANCIAL = 'js/chartjs-chart-financial.min.js';
    /** The scripts this request linked already. */
    private static array $linked = [];

    /** The report's drawn charts by name (the description's `charts`). */
    public static function charts(array $report): array
    {
        $charts = [];
        foreach ((array)($report['charts'] ?? []) as $chart) {
            if (\is_array($chart) && (string)($chart['name'] ?? '') !== '') {
                $charts[(string)$chart['name']] = $chart;
            }
        }
        return $charts;
    }

    /** One chart by its exact name, else the one whose name differs in case only; null for none. */
    public static function find(array $report, string $name): ?array
    {
        $charts = self::charts($report);
        if (isset($charts[$name])) {
            return $charts[$name];
        }
        foreach ($charts as $chartName => $chart) {
            if (\strcasecmp((string)$chartName, $name) === 0) {
                return $chart;
            }
        }
        return null;
    }

    /** The charts of a report page at one `Position` (1 top, 2 left, 3 right, 4 bottom). */
    public static function atPosition(array $report, int $position): array
    {
        return \array_values(\array_filter(self::charts($report),
            static fn(array $chart) => (int)($chart['position'] ?? 1) === $position));
    }

    /**
     * The chart's block: its canvas with the data, the run-time sorts and the scripts it needs.
     * $table is the report's source with the page's filter and user limits, $where and $values
     * a condition the page adds. A width and height of 0 leave the chart's own (the box it is drawn in).
     */
    public static function block(View $view, Table $table, array $chart, string $where = '',
        array $values = [], int $width = 0, int $height = 0): SafeHtml
    {
        $data = (new Chart($table, $chart))->data($where, $values);
        $payload = self::payload($chart, $data);
        if ($width > 0) {
            $payload['width'] = $width;
        }
        if ($height > 0) {
            $payload['height'] = $height;
        }
        return $view->partial('chart', ['chart' => $payload, 'json' => Chart::json($payload),
            'scripts' => self::scriptsToLink($chart)]);
    }

    /** What js/varnisto.js reads: the look and texts of the chart and its data. */
    public static function payload(array $chart, array $data): array
    {
        $language = Language::current();
        $captions = (array)($chart['captions'] ?? []);
        $text = static fn(string $key) => SiteOptions::caption((array)($captions[$key] ?? []), $language->id(),
            (string)($chart[$key] ?? ''));
        $sortType = (int)($chart['sortType'] ?? 0);
        $payload = [
            'key' => (string)($chart['key'] ?? $chart['name'] ?? ''),
            'type' => (int)($chart['type'] ?? 1001),
            'typeClass' => (string)($chart['typeClass'] ?? 'single'),
            'caption' => $text('caption'),
            'xTitle' => $text('xTitle'),
            'yTitle' => $text('yTitle'),
            'y2Title' => $text('y2Title'),
            'palette' => \array_values((array)($chart['palette'] ?? [])),
            'alpha' => (int)($chart['alpha'] ?? 0),
            'background' => (string)($chart['background'] ?? ''),
            'width' => (int)($chart['width'] ?? 0),
            'height' => (int)($chart['height'] ?? 0),
            'renderAs' => \array_values((array)($chart['renderAs'] ?? [])),
            'yAxes' => \array_values((array)($chart['yAxes'] ?? [])),
            'sortType' => $sortType,
            'categories' => $data['categories'],
            'series' => $data['series'],
            'drilldown' => $chart['drilldown'] ?? null,
            // Chart.js options of the chart's own, merged by js/varnisto.js before its configuration code.
            'options' => ChartOptions::fragment((array)($chart['settings'] ?? [])),
        ];
        if ($sortType === Chart::RUN_TIME) {
            $payload['sorts'] = [];
            foreach (Chart::SORT_PHRASES as $id => $english) {
                $phrase = $language->phrase($id);
                $payload['sorts'][$id] = $phrase === $id ? $english : $phrase;
            }
        }
        return $payload;
    }

    /** The libraries and the chart's configuration script, each once a page. */
    private static function scriptsToLink(array $chart): array
    {
        $wanted = [self::LIBRARY];
        if (($chart['typeClass'] ?? '') === 'candlestick') {
            $wanted[] = self::FINANCIAL;
        }
        $script = (string)($chart['script'] ?? '');
        if (\preg_match('~^js/custom/[A-Za-z0-9_]+\.js$~', $script)) {
            $wanted[] = $script;
        }
        $new = \array_values(\array_diff($wanted, self::$linked));
        self::$linked = \array_merge(self::$linked, $new);
        return $new;
    }

    /**
     * A dashboard's chart item ($item: `meta`, `chart`, `width`, `height`): the chart of that
     * object's description under the object's own filter, user limits and List right; null when
     * the object or the chart is not generated or not the user's to see.
     */
    public static function dashboardItem(App $app, Request $request, View $view, array $item): ?SafeHtml
    {
        $meta = (string)($item['meta'] ?? '');
        if (!\preg_match('/^[A-Za-z0-9_]+$/', $meta)) {
            return null;
        }
        $own = clone $app;
        $own->kind = 'chart';
        try {
            $own->object = App::readArray($app->root . '/meta/' . $meta . '.php');
        } catch (\RuntimeException $e) {
            return null;
        }
        $chart = self::find($own->object, (string)($item['chart'] ?? ''));
        if ($chart === null || (Security::enabled($own->app)
            && !Security::allows($own, Security::user(Session::of($request)), Security::LIST))) {
            return null;
        }
        return self::block($view, Pages\ChartPage::sourceTable($own, $request), $chart, '', [],
            (int)($item['width'] ?? 0), (int)($item['height'] ?? 0));
    }

    /**
     * A report page with its charts: the report's view in the middle, the charts at their
     * `Position` above (1), beside (2 left, 3 right) and below (4) it. The variables of the view
     * "chart_report"; without charts the report's own view and variables.
     */
    public static function aroundReport(App $app, Request $request, View $view, string $reportView,
        array $variables): array
    {
        if (!self::charts($app->object)) {
            return [$reportView, $variables];
        }
        $table = Pages\ChartPage::sourceTable($app, $request);
        $blocks = [];
        foreach ([1 => 'top', 2 => 'left', 3 => 'right', 4 => 'bottom'] as $position => $place) {
            $blocks[$place] = \array_map(static fn(array $chart) => self::block($view, $table, $chart),
                self::atPosition($app->object, $position));
        }
        // A report whose own part is not generated shows its charts alone.
        $report = ($app->object['showReport'] ?? true) === false ? '' : $view->partial($reportView, $variables);
        return ['chart_report', ['charts' => $blocks, 'report' => $report]];
    }

    /** Forgets the scripts linked so far (a test that renders several pages in one process). */
    public static function reset(): void
    {
        self::$linked = [];
    }
}
