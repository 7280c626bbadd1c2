<?php
declare(strict_types=1);

namespace Varnisto\Tests;

use PHPUnit\Framework\TestCase;
use Varnisto\Chart;
use Varnisto\ChartOptions;

/**
 * The chart extension's settings as a Chart.js configuration fragment: each kind's conversion,
 * each prefix's place, names the table cannot place, colours with and without "#", and values
 * holding quotes or markup escaped in the page's JSON.
 */
final class ChartOptionsTest extends TestCase
{
    /** @dataProvider kinds */
    public function testEachKindConverts(string $name, $stored, array $path, $expected): void
    {
        $fragment = ChartOptions::fragment([$name => $stored]);
        $node = $fragment;
        foreach ($path as $segment) {
            $this->assertIsArray($node, $name);
            $this->assertArrayHasKey($segment, $node, $name);
            $node = $node[$segment];
        }
        $this->assertSame($expected, $node);
    }

    public static function kinds(): array
    {
        $legend = ['options', 'plugins', 'legend'];
        return [
            'boolean 1' => ['chart.legend.display', '1', [...$legend, 'display'], true],
            'boolean 0' => ['chart.legend.display', '0', [...$legend, 'display'], false],
            'boolean true' => ['chart.legend.reverse', true, [...$legend, 'reverse'], true],
            'integer text' => ['chart.title.font.size', '14', ['options', 'plugins', 'title', 'font', 'size'], 14],
            'integer' => ['chart.layout.padding', 12, ['options', 'layout', 'padding'], 12],
            'double' => ['chart.elements.line.tension', 0.4, ['options', 'elements', 'line', 'tension'], 0.4],
            'double text' => ['chart.aspectRatio', '2', ['options', 'aspectRatio'], 2.0],
            'colour without #' => ['chart.title.color', 'FF0000', ['options', 'plugins', 'title', 'color'], '#ff0000'],
            'colour with #' => ['chart.tooltip.backgroundColor', '#00Ff00',
                ['options', 'plugins', 'tooltip', 'backgroundColor'], '#00ff00'],
            'colour short' => ['chart.legend.labels.color', '#00f', [...$legend, 'labels', 'color'], '#0000ff'],
            'font' => ['chart.legend.labels.font.family', 'DejaVu Sans', [...$legend, 'labels', 'font', 'family'],
                'DejaVu Sans'],
            'list' => ['chart.legend.position', 'bottom', [...$legend, 'position'], 'bottom'],
            'text' => ['chart.title.text', 'Sales by region', ['options', 'plugins', 'title', 'text'],
                'Sales by region'],
        ];
    }

    /** Names the table does not know, and values their kind cannot take, are left out. */
    public function testUnplaceableAndInvalidValuesAreLeftOut(): void
    {
        $this->assertNull(ChartOptions::fragment([]));
        $this->assertNull(ChartOptions::fragment([
            'chart.legend.unknown' => '1',
            'legend' => true,
            'chart.__proto__.polluted' => '1',
            'chart.legend.display' => 'maybe',
            'chart.layout.padding' => 'wide',
            'chart.title.color' => 'red',
            'chart.title.text' => '',
            'chart.tooltip.enabled' => null,
        ]));
        $this->assertNull(ChartOptions::kind('chart.legend.unknown'));
        $this->assertSame('BOOLEAN', ChartOptions::kind('chart.legend.display'));
        $this->assertNull(ChartOptions::path('legend.display'));
        $this->assertNull(ChartOptions::path('chart.'));
        $this->assertNull(ChartOptions::path('chart.constructor..x'));
    }

    /** Two settings of one plugin share its object; the longest prefix wins. */
    public function testSettingsShareTheirPluginObject(): void
    {
        $fragment = ChartOptions::fragment([
            'chart.legend.display' => '1',
            'chart.legend.position' => 'left',
            'chart.maintainAspectRatio' => '0',
        ]);
        $this->assertSame(['options' => [
            'plugins' => ['legend' => ['display' => true, 'position' => 'left']],
            'maintainAspectRatio' => false,
        ]], $fragment);
    }

    /** A title holding a quote or markup cannot end the data attribute or open a tag. */
    public function testQuotesAndMarkupAreEscapedInTheJson(): void
    {
        $title = '</script><b>"x"</b> & \'y\'';
        $json = Chart::json(['options' => ChartOptions::fragment(['chart.title.text' => $title])]);
        foreach (['<', '>', '"x"', '&', "'"] as $raw) {
            $this->assertStringNotContainsString($raw, $json, $raw);
        }
        $this->assertSame($title, \json_decode($json, true)['options']['options']['plugins']['title']['text']);
    }

    /** Every setting of the shipped descriptor is placed by the table, with its kind. */
    public function testTheShippedDescriptorIsCovered(): void
    {
        $xml = \simplexml_load_file(\dirname(__DIR__, 2) . '/base/extensions/chartjs.xml');
        $this->assertNotFalse($xml);
        $kinds = ['BOOLEAN' => 'BOOLEAN', 'INTEGER' => 'INTEGER', 'DOUBLE' => 'DOUBLE', 'COLOR' => 'COLOR',
            'FONT' => 'FONT', 'TEXT' => 'TEXT'];
        $names = 0;
        foreach ($xml->xpath('/qv-extension/Project/Database/Table/Chart/Attribute') as $attribute) {
            $name = (string)$attribute['name'];
            $expected = isset($attribute['option']) ? 'LIST' : $kinds[\strtoupper((string)$attribute['type'])];
            $this->assertSame($expected, ChartOptions::kind($name), $name);
            $this->assertNotNull(ChartOptions::path($name), $name);
            ++$names;
        }
        $this->assertGreaterThan(20, $names);
    }
}
