<?php
declare(strict_types=1);

namespace Varnisto\Tests;

use PHPUnit\Framework\TestCase;
use Varnisto\Db;

/**
 * Summary report pages over HTTP on the three databases on the sources beside tables: a custom
 * view (its stored SELECT read as a derived table) and a linked table (its own name, on its
 * linked database's connection); and the compact view's group values linked to their drill-down
 * page as the group headers of the full view are.
 */
final class ReportSourcesTest extends TestCase
{
    private ?Db $db = null;
    private string $table = '';
    private array $files = [];

    protected function tearDown(): void
    {
        if ($this->db !== null && $this->table !== '') {
            Databases::dropTable($this->db, $this->table);
        }
        foreach ($this->files as $file) {
            @unlink($file);
        }
        $this->db = null;
        $this->files = [];
    }

    /**
     * The sales table on the linked database (for SQLite a second file; the servers' own test
     * database otherwise), and the main connection's and the link's settings.
     */
    private function databases(string $type): array
    {
        $config = Databases::config($type, $this);
        $link = ['type' => $type, 'schemas' => []];
        if ($type === 'sqlite') {
            $main = sys_get_temp_dir() . '/vrt_rsmain_' . bin2hex(random_bytes(4)) . '.db';
            $linked = sys_get_temp_dir() . '/vrt_rslink_' . bin2hex(random_bytes(4)) . '.db';
            $this->files = [$main, $linked];
            $config['dsn'] = 'sqlite:' . $main;
            $link += ['file' => $linked, 'relative' => false];
            $this->db = new Db(new \PDO('sqlite:' . $linked), \Varnisto\Dialect::forType($type));
        } else {
            $prefix = $type === 'pgsql' ? 'VARNISTO_PG_' : 'VARNISTO_MARIADB_';
            foreach (['host', 'port', 'database', 'user', 'password'] as $setting) {
                $link[$setting] = (string)getenv($prefix . strtoupper($setting));
            }
            $this->db = Databases::connect($type, $this);
        }
        $this->table = Databases::tableName("rs_sa'les");
        Databases::createTable($this->db, $type, $this->table, ['region' => 'text', 'amount' => 'int'], [
            [1, 'East', 10], [2, 'East', 0], [3, 'West', 5], [4, 'West', 7], [5, 'North', -3],
        ]);
        $config['links'] = ['archive' => $link];
        return $config;
    }

    private static function fields(): array
    {
        return [
            ['name' => 'id', 'param' => 'id', 'caption' => 'Id', 'kind' => 'int', 'list' => false, 'summary' => []],
            ['name' => 'region', 'param' => 'region', 'caption' => 'Region', 'kind' => 'text', 'list' => true,
                'summary' => [], 'drilldown' => ['page' => 'saleslist.php',
                    'params' => [['source' => 'region', 'param' => 'region']]]],
            ['name' => 'amount', 'param' => 'amount', 'caption' => 'Amount', 'kind' => 'int', 'list' => true,
                'summary' => ['sum' => true]],
        ];
    }

    private static function report(string $name, string $source, array $more): array
    {
        return $more + ['kind' => 'summary', 'name' => $name, 'type' => 'REPORT', 'source' => $source,
            'schema' => '', 'caption' => ucfirst($name), 'fields' => self::fields(),
            'groups' => [['field' => 'region', 'order' => 'ASC', 'interval' => 'n', 'intervalValue' => 0,
                'summary' => true]], 'sorts' => [], 'showDetails' => false, 'showCompact' => true,
            'showPageSummary' => false, 'showGrandSummary' => false, 'groupPerPage' => 0, 'options' => [],
            'pages' => ['summary' => $name . 'summary.php']];
    }

    /** @dataProvider \Varnisto\Tests\Databases::provider */
    public function testReportsReadCustomViewsAndLinkedTables(string $type): void
    {
        $config = $this->databases($type);
        // The linked database is the custom view's too: the report names its connection.
        $quoted = $this->db->dialect()->quoteIdentifier($this->table);
        $reports = [
            'positive' => self::report('positive', 'positive_sales', ['connection' => 'archive',
                'customViewSql' => "SELECT id, region, amount FROM $quoted WHERE amount > 0"]),
            'linked' => self::report('linked', 'remote_sales', ['connection' => 'archive',
                'sourceTable' => $this->table, 'showDetails' => true, 'showCompact' => false]),
        ];
        $fixture = AppFixture::create($config, [], ['menu' => []]);
        foreach ($reports as $name => $report) {
            $fixture->writeArray('meta/' . $name . '.php', $report);
            $fixture->writePage($name . 'summary.php', 'summary', $name);
        }
        $server = new HttpServer($fixture->root);
        try {
            $positive = $server->get('positivesummary.php');
            self::assertSame(200, $positive['status'], $positive['body']);
            preg_match_all('~<tr class="varnisto-compact-row">(.*?)</tr>~s', $positive['body'], $rows);
            $compact = array_map(static fn(string $row) => trim(preg_replace('/\s+/', ' ', $row)), $rows[1]);
            self::assertSame([
                '<td><a href="saleslist.php?region=East" class="varnisto-drilldown">East</a></td> <td class="text-right">10</td>',
                '<td><a href="saleslist.php?region=West" class="varnisto-drilldown">West</a></td> <td class="text-right">12</td>',
            ], $compact, 'the custom view leaves North out; each group links to its drill-down');

            $linked = $server->get('linkedsummary.php');
            self::assertSame(200, $linked['status'], $linked['body']);
            foreach (['East', 'North', 'West'] as $region) {
                self::assertStringContainsString('Summary for Region: ' . $region, $linked['body']);
            }
            self::assertSame(5, substr_count($linked['body'], 'varnisto-detail-row'));
        } finally {
            $server->stop();
            $fixture->remove();
        }
    }
}
