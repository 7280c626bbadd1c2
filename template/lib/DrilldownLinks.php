<?php
namespace Varnisto;

defined('VARNISTO_RUNTIME') || (http_response_code(404) && exit);

/**
 * The links of a report field with a detail report: its value links to the detail object's page
 * with each target parameter given the value of its source field. A field's 'drilldown' is
 * ['page' => file, 'params' => [['source' => field name, 'param' => target parameter]]].
 */
final class DrilldownLinks
{
    /**
     * The detail page's address for a field shown with the values a line knows (field name =>
     * value); null when the field has no detail report or the line knows none of its sources.
     */
    public static function url(array $field, array $known): ?string
    {
        if (!self::drillsDown($field)) {
            return null;
        }
        $drilldown = $field['drilldown'];
        $query = [];
        foreach ((array)($drilldown['params'] ?? []) as $pair) {
            $source = (string)($pair['source'] ?? '');
            $param = (string)($pair['param'] ?? '');
            if ($param !== '' && \array_key_exists($source, $known) && $known[$source] !== null) {
                $query[$param] = self::text($known[$source]);
            }
        }
        return $query ? Html::url((string)$drilldown['page'], $query) : null;
    }

    /** Whether the field has a detail report: without one, linked() gives the shown value back. */
    public static function drillsDown(array $field): bool
    {
        $drilldown = $field['drilldown'] ?? null;
        return \is_array($drilldown) && (string)($drilldown['page'] ?? '') !== '';
    }

    /** A shown value as a link to the detail page when there is one (the text stays escaped). */
    public static function linked(array $field, array $known, $shown)
    {
        $url = self::url($field, $known);
        if ($url === null) {
            return $shown;
        }
        $html = $shown instanceof SafeHtml ? $shown : new SafeHtml(Html::e((string)$shown));
        return Html::tag('a', ['href' => $url, 'class' => 'varnisto-drilldown'], $html);
    }

    private static function text($value): string
    {
        return \is_bool($value) ? ($value ? '1' : '0') : (string)$value;
    }
}
