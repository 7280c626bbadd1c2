<?php
declare(strict_types=1);

namespace Varnisto\Tests;

use PHPUnit\Framework\TestCase;
use Varnisto\DashboardLayout;
use Varnisto\DrilldownFilter;
use Varnisto\DrilldownLinks;
use Varnisto\HttpError;
use Varnisto\Request;
use Varnisto\Table;

/**
 * The drill-down link builder and parameter reader, and the dashboard layout's types and sizes,
 * without a server.
 */
final class DrilldownLinksTest extends TestCase
{
    private const FIELD = ['name' => 'region', 'drilldown' => ['page' => 'orderslist.php', 'params' => [
        ['source' => 'region', 'param' => 'x_Region'], ['source' => 'year', 'param' => 'y']]]];

    public function testLinksEncodeTheirValues(): void
    {
        $cases = [
            'a & b' => 'orderslist.php?x_Region=a%20%26%20b',
            '#1' => 'orderslist.php?x_Region=%231',
            'Zoë' => 'orderslist.php?x_Region=Zo%C3%AB',
            "x' OR 1=1" => 'orderslist.php?x_Region=x%27%20OR%201%3D1',
        ];
        foreach ($cases as $value => $url) {
            self::assertSame($url, DrilldownLinks::url(self::FIELD, ['region' => $value]), $value);
        }
        self::assertSame('orderslist.php?x_Region=N&y=2024', DrilldownLinks::url(self::FIELD, ['region' => 'N', 'year' => 2024]));
        self::assertNull(DrilldownLinks::url(self::FIELD, ['other' => 'N']), 'no source known');
        self::assertNull(DrilldownLinks::url(self::FIELD, ['region' => null]), 'a NULL value links nowhere');
        self::assertNull(DrilldownLinks::url(['name' => 'region'], ['region' => 'N']), 'no detail report');
        self::assertSame('<a href="orderslist.php?x_Region=%3Cb%3E" class="varnisto-drilldown">&lt;b&gt;</a>',
            (string)DrilldownLinks::linked(self::FIELD, ['region' => '<b>'], '<b>'));
        self::assertSame('plain', DrilldownLinks::linked(['name' => 'x'], [], 'plain'));
    }

    public function testParameterReaderBindsWhatItReads(): void
    {
        $db = Databases::connect('sqlite', $this);
        $table = new Table($db, ['name' => 'orders', 'fields' => [
            ['name' => 'region', 'param' => 'x_Region', 'caption' => 'Region', 'drilldownParameter' => true],
            ['name' => 'city', 'param' => 'x_City', 'caption' => 'City']]]);
        $missing = new DrilldownFilter($table, new Request([], [], []));
        self::assertFalse($missing->isActive());
        self::assertSame(['', []], $missing->where($table));
        self::assertSame([['Orders', null]], $missing->crumbs('Orders', 'orderslist.php'));
        $hostile = "x' OR '1'='1";
        $filter = new DrilldownFilter($table, new Request(['x_Region' => $hostile, 'x_City' => 'Rome'], [], []));
        self::assertSame(['"region" = ?', [$hostile]], $filter->where($table), 'only parameter fields; bound');
        self::assertSame(['x_Region' => $hostile], $filter->parameters());
        self::assertSame([['Orders', 'orderslist.php'], ['Region = ' . $hostile, null]],
            $filter->crumbs('Orders', 'orderslist.php'));
        $this->expectException(HttpError::class);
        new DrilldownFilter($table, new Request(['x_Region' => ['a', 'b']], [], []));
    }

    public function testDashboardLayoutPerType(): void
    {
        $items = [['kind' => 'table', 'width' => 99999, 'height' => -5], ['kind' => 'table', 'width' => '120',
            'height' => 80]];
        $cases = ['vertical' => 'varnisto-dashboard-vertical', 'Horizontal' => 'row varnisto-dashboard-horizontal',
            'custom' => 'd-flex flex-wrap align-items-start varnisto-dashboard-custom',
            'spiral' => 'varnisto-dashboard-vertical', '' => 'varnisto-dashboard-vertical'];
        foreach ($cases as $type => $class) {
            $layout = new DashboardLayout(['dashboardType' => $type, 'items' => $items]);
            self::assertSame($class, $layout->containerClass(), $type);
            self::assertSame($type === 'custom', $layout->hasSizes(), $type);
        }
        $custom = new DashboardLayout(['dashboardType' => 'custom', 'items' => $items]);
        self::assertSame("#varnisto-dashboard-item-1 { width: 9999px; overflow: auto; }\n" .
            "#varnisto-dashboard-item-2 { width: 120px; height: 80px; overflow: auto; }\n", $custom->styleSheet());
    }
}
