<?php
namespace Varnisto;

defined('VARNISTO_RUNTIME') || (http_response_code(404) && exit);

/**
 * The chart extension's settings of a chart as a Chart.js configuration fragment, through one
 * mapping table (lib/ChartOptions.json): a setting the table names goes below the path of its
 * longest prefix ("chart.legend." to the legend plugin's options, "chart." below the chart's
 * options) and is converted by its kind. js/varnisto.js merges the fragment into the chart's
 * configuration before the project's configuration code runs.
 */
final class ChartOptions
{
    private const TABLE = __DIR__ . '/ChartOptions.json';
    /** Path segments Chart.js options are named with; nothing that reaches an object's prototype. */
    private const SEGMENT = '~^[A-Za-z][A-Za-z0-9]*$~';

    private static ?array $table = null;

    /**
     * The fragment of the settings (name => value, as the description holds them); null when no
     * setting gives a value. Unknown names and values their kind cannot take are left out.
     */
    public static function fragment(array $settings): ?array
    {
        $fragment = [];
        foreach ($settings as $name => $value) {
            $path = self::path((string)$name);
            $kind = self::kind((string)$name);
            if ($path === null || $kind === null) {
                continue;
            }
            $converted = self::convert($kind, $value);
            if ($converted !== null) {
                self::put($fragment, $path, $converted);
            }
        }
        return $fragment === [] ? null : $fragment;
    }

    /** The kind the table gives the setting ("BOOLEAN", "COLOR" ...); null for an unknown one. */
    public static function kind(string $name): ?string
    {
        $kind = self::table()['settings'][$name] ?? null;
        return \is_string($kind) ? $kind : null;
    }

    /** Where the setting goes in the configuration, as path segments; null when it cannot go. */
    public static function path(string $name): ?array
    {
        $target = null;
        $rest = '';
        $longest = -1;
        foreach ((array)(self::table()['prefixes'] ?? []) as $prefix => $base) {
            $prefix = (string)$prefix;
            if (\strlen($prefix) > $longest && \strncmp($name, $prefix, \strlen($prefix)) === 0) {
                $longest = \strlen($prefix);
                $target = (string)$base;
                $rest = \substr($name, \strlen($prefix));
            }
        }
        if ($target === null || $rest === '') {
            return null;
        }
        $segments = \array_merge(\explode('.', \rtrim($target, '.')), \explode('.', $rest));
        foreach ($segments as $segment) {
            if (!\preg_match(self::SEGMENT, $segment)) {
                return null;
            }
        }
        return $segments;
    }

    /** The value as its kind wants it; null when it has none. */
    public static function convert(string $kind, $value)
    {
        if ($value === null || (\is_string($value) && \trim($value) === '')) {
            return null;
        }
        switch ($kind) {
            case 'BOOLEAN':
                return self::boolean($value);
            case 'INTEGER':
                return \is_numeric($value) && (float)$value == (int)$value ? (int)$value : null;
            case 'DOUBLE':
                return \is_numeric($value) ? (float)$value : null;
            case 'COLOR':
                return self::colour((string)$value);
            case 'FONT':
            case 'LIST':
            case 'TEXT':
                return \is_scalar($value) ? \trim((string)$value) : null;
        }
        return null;
    }

    private static function boolean($value): ?bool
    {
        if (\is_bool($value)) {
            return $value;
        }
        $text = \strtolower(\trim((string)$value));
        if ($text === '1' || $text === 'true') {
            return true;
        }
        if ($text === '0' || $text === 'false') {
            return false;
        }
        return null;
    }

    /** "#rrggbb" in lower case from six hexadecimal digits with or without "#", or "#rgb". */
    private static function colour(string $value): ?string
    {
        $text = \ltrim(\trim($value), '#');
        if (\preg_match('~^[0-9a-fA-F]{3}$~', $text)) {
            $text = $text[0] . $text[0] . $text[1] . $text[1] . $text[2] . $text[2];
        }
        return \preg_match('~^[0-9a-fA-F]{6}$~', $text) ? '#' . \strtolower($text) : null;
    }

    private static function put(array &$target, array $path, $value): void
    {
        $node = &$target;
        foreach (\array_slice($path, 0, -1) as $segment) {
            if (!isset($node[$segment]) || !\is_array($node[$segment])) {
                $node[$segment] = [];
            }
            $node = &$node[$segment];
        }
        $node[\end($path)] = $value;
    }

    private static function table(): array
    {
        if (self::$table === null) {
            $text = @\file_get_contents(self::TABLE);
            $decoded = \is_string($text) ? \json_decode($text, true) : null;
            self::$table = \is_array($decoded) ? $decoded : [];
        }
        return self::$table;
    }
}
