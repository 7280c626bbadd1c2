<?php
declare(strict_types=1);

use PHPUnit\Framework\TestCase;
use Varnisto\SiteOptions;

/** The caption lookup of the active language and its fallback to the project's own value. */
final class SiteOptionsTest extends TestCase
{
    /** @return array<string, array{array, string, string, string}> */
    public static function captions(): array
    {
        return [
            'the language has a text' => [['de-DE' => 'Kunden'], 'de-DE', 'Customers', 'Kunden'],
            'another language only' => [['de-DE' => 'Kunden'], 'en-US', 'Customers', 'Customers'],
            'an empty text' => [['de-DE' => ''], 'de-DE', 'Customers', 'Customers'],
            'no captions' => [[], 'de-DE', 'Customers', 'Customers'],
            'not a text' => [['de-DE' => ['x']], 'de-DE', 'Customers', 'Customers'],
            'markup stays text' => [['de-DE' => '<b>K</b>'], 'de-DE', 'C', '<b>K</b>'],
        ];
    }

    /**
     * Catches a missing phrase showing nothing, or another language's text.
     * @dataProvider captions
     */
    public function testCaptionFallback(array $captions, string $language, string $own, string $shown): void
    {
        $this->assertSame($shown, SiteOptions::caption($captions, $language, $own));
    }

    /**
     * Catches a text of the descriptions that stays in the project's language: the site texts,
     * a nested menu item, a page name, a choice label, the object and its field.
     */
    public function testLocalizeReachesEveryText(): void
    {
        $app = new \Varnisto\App();
        $app->app = ['siteTitle' => 'Shop', 'siteTitles' => ['de-DE' => 'Laden'], 'footerText' => 'F',
            'menu' => [['id' => 1, 'text' => 'Sales', 'children' => [['id' => 3, 'text' => 'Orders', 'children' => []]]],
                ['id' => 4, 'text' => 'Other', 'children' => []]],
            'menuCaptions' => [3 => ['de-DE' => 'Bestellungen'], 1 => ['fr-FR' => 'Ventes']]];
        $app->object = ['name' => 'orders', 'captions' => ['de-DE' => 'Aufträge'],
            'multiPage' => ['labels' => ['One', 'Two']], 'pageCaptions' => [2 => ['de-DE' => 'Zwei'], 5 => ['de-DE' => 'x']],
            'fields' => [['name' => 'state', 'captions' => [], 'choices' => ['options' => [
                ['value' => 'o', 'label' => 'Open'], ['value' => 'c', 'label' => 'Closed', 'captions' => ['de-DE' => 'Zu']]]]],
                ['name' => 'photo', 'captions' => [], 'validation' => ['message' => 'Wrong'],
                    'control' => ['message' => 'Hint'], 'upload' => ['picture' => ['alt' => 'Photo']],
                    'titleCaptions' => ['de-DE' => 'Titel'], 'messageCaptions' => ['de-DE' => 'Hinweis'],
                    'errorCaptions' => ['de-DE' => 'Falsch'], 'altCaptions' => ['de-DE' => 'Foto']],
                ['name' => 'note', 'captions' => [], 'altCaptions' => ['de-DE' => 'Bild'],
                    'errorCaptions' => ['fr-FR' => 'Faux']]]];
        SiteOptions::localize($app, 'de-DE');
        $this->assertSame('Laden', $app->app['siteTitle']);
        $this->assertSame('F', $app->app['footerText']);
        $this->assertSame(['Sales', 'Bestellungen', 'Other'], [$app->app['menu'][0]['text'],
            $app->app['menu'][0]['children'][0]['text'], $app->app['menu'][1]['text']]);
        $this->assertSame(['One', 'Zwei'], $app->object['multiPage']['labels']);
        $this->assertSame('Aufträge', $app->object['caption']);
        $this->assertSame('state', $app->object['fields'][0]['caption']);
        $this->assertSame(['Open', 'Zu'], array_column($app->object['fields'][0]['choices']['options'], 'label'));
        $photo = $app->object['fields'][1];
        $this->assertSame(['title' => 'Titel', 'message' => 'Hinweis'], [
            'title' => $photo['control']['title'], 'message' => $photo['control']['message']]);
        $this->assertSame('Falsch', $photo['validation']['message']);
        $this->assertSame('Foto', $photo['upload']['picture']['alt']);
        // A field without a picture or a rule does not get one from a phrase.
        $note = $app->object['fields'][2];
        $this->assertArrayNotHasKey('upload', $note);
        $this->assertArrayNotHasKey('validation', $note);
        $this->assertArrayNotHasKey('control', $note);
    }
}
